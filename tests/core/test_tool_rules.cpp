// The plain rules of the probe and the removal run: clock texts, progress and failure texts,
// gauges, the description parse, output names and the tool's arguments.
#include "client/output_path.h"
#include "client/probe.h"
#include "client/progress_line.h"
#include "client/text.h"
#include "client/tool_commands.h"
#include "client/tool_report.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace quelvane {
namespace {

// Each row gives a clock text, whether clock_to_seconds accepts it, its total in seconds and the
// three parts as written. Accepted texts have exactly three colon-separated unsigned decimal parts
// of any width: "00:01:30.04" is 0*3600 + 1*60 + 30.04 = 90.04, and "123:0:.5" is 442800.5.
// Refused texts include a sign, two parts, an empty seconds part, a trailing blank, a fourth part,
// an exponent, a second dot, a hex prefix and the empty text.
TEST(ClockToSeconds, SplitsThreeUnsignedNumbersAndRefusesTheRest)
{
    // The h, m and s fields hold the parts exactly as the text writes them, and they are compared
    // only for accepted rows.
    struct Case {
        const char *text;
        bool ok;
        double seconds;
        const char *h, *m, *s;
    };
    const Case cases[] = {
        {"00:01:30.04", true, 90.04, "00", "01", "30.04"},
        {"01:02:03", true, 3723, "01", "02", "03"},
        {"00:00:00.00", true, 0, "00", "00", "00.00"},
        {"123:0:.5", true, 123 * 3600 + 0.5, "123", "0", ".5"},
        {"N/A", false, 0, "", "", ""},
        {"-00:00:00.07", false, 0, "", "", ""},
        {"00:00", false, 0, "", "", ""},
        {"00:00:", false, 0, "", "", ""},
        {"00:00:01.00 ", false, 0, "", "", ""},
        {"00:00:1:2", false, 0, "", "", ""},
        {"00:00:1e3", false, 0, "", "", ""},
        {"00:00:1.2.3", false, 0, "", "", ""},
        {"0x1:00:00", false, 0, "", "", ""},
        {"", false, 0, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto clock = clock_to_seconds(c.text);
        // ASSERT rather than EXPECT: after a wrong acceptance or refusal the test stops here, so a
        // refused text never reaches clock-> below, which would dereference an empty optional.
        ASSERT_EQ(clock.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(clock->seconds, c.seconds);
        EXPECT_EQ(clock->hours, c.h);
        EXPECT_EQ(clock->minutes, c.m);
        EXPECT_EQ(clock->secs, c.s);
        // The label is built from the parts as written, not from the seconds. "00:01:30.04"
        // becomes "Process 00:01:30.04 ......", and "123:0:.5" keeps its ".5".
        EXPECT_EQ(clock_label(*clock),
                  std::string("Process ") + c.h + ":" + c.m + ":" + c.s + " ......");
    }
}

// Recognition and clock cutting are checked separately. The clock text is what follows "time=" up
// to one character before a later "bitrate=", and it is returned unchecked, so "N/A" and
// "-00:00:00.07" come back here and are left for clock_to_seconds to judge. No "bitrate=" after
// "time=", a "bitrate=" only before it, or nothing between the two markers gives no clock.
TEST(ProgressLine, RecognisesTheLineAndCutsItsClockText)
{
    struct Case {
        const char *chunk;
        bool progress;
        std::optional<std::string> clock;
    };
    // In these rows every line judged a progress line contains both "size=" and "time=". The last
    // row has no "size=" and is not a progress line, yet its clock is still cut, because
    // progress_clock_text does not depend on the recognition.
    const Case cases[] = {
        {"frame=   25 fps=0.0 q=-1.0 Lsize=      37kB time=00:00:00.88 bitrate= 341.3kbits/s "
         "speed=3.85x\n",
         true, "00:00:00.88"},
        {"size=N/A time=N/A bitrate=N/A speed=N/A\r", true, "N/A"},
        {"size=  1kB time=-00:00:00.07 bitrate=N/A", true, "-00:00:00.07"},
        {"frame=  1 size=  0kB time=00:00:0", true, std::nullopt},
        {"bitrate= 1kbits/s size=1kB time=00:00:01.00", true, std::nullopt},
        // Exactly one character is left out before "bitrate=": the blank the tool prints.
        {"size=1kB time=00:00:01.00bitrate=", true, "00:00:01.0"},
        {"size=1kB time=bitrate=", true, std::nullopt},
        {"video:37kB audio:0kB subtitle:0kB other streams:0kB", false, std::nullopt},
        {"frame=   1 fps=0.0 time=00:00:01.00 bitrate=N/A", false, "00:00:01.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(is_progress_line(c.chunk), c.progress);
        const auto clock = progress_clock_text(c.chunk);
        // Turns the result into an optional<std::string>, so an empty result equals the
        // std::nullopt rows and a found one is compared by its text.
        EXPECT_EQ(clock ? std::optional<std::string>(*clock) : std::nullopt, c.clock);
    }
}

// The gauge and the clock follow the input: the null output's frames at the input's rate, or
// without a rate the line's own clock.
TEST(ProgressLine, InputPositionFromTheFrameCountOrTheClock)
{
    // The line's "time=" is not what the position follows when a frame count and a positive rate
    // are present. For example, 2940 frames at 10 per second give 294 s, which is "00:04:54.00",
    // while the line itself says 00:00:11.20.
    struct Case {
        const char *line;
        double rate;
        // A position is shown as its three parts joined by colons, and the empty text stands for
        // no position at all.
        const char *position; // "" for none
    };
    // The rows trace as follows. 12000/10 = 1200 s, which is 00:20:00.00. 90/29.97 = 3.003 s,
    // which is written to two decimals as 00:00:03.00. Frame 0 gives 00:00:00.00 even with
    // "time=N/A". A rate of 0, a missing "frame=" or an empty count falls back to the line's
    // clock. "frame=-1" with no clock gives nothing. 3601/1 = 3601 s carries into the hours:
    // 01:00:01.00.
    const Case cases[] = {
        {"frame= 2940 fps=980 q=-0.0 size=N/A time=00:00:11.20 bitrate=N/A speed=3.7x", 10,
         "00:04:54.00"},
        {"frame=12000 fps=980 q=-0.0 Lsize=N/A time=00:01:01.00 bitrate=N/A", 10, "00:20:00.00"},
        {"frame=   90 fps=0.0 size=1kB time=00:00:00.50 bitrate=N/A", 29.97, "00:00:03.00"},
        {"frame=    0 size=0kB time=N/A bitrate=N/A", 30, "00:00:00.00"},
        {"frame=7 size=0kB time=00:00:00.20 bitrate=N/A", 0, "00:00:00.20"},
        {"size=0kB time=00:00:00.20 bitrate=N/A", 30, "00:00:00.20"},
        {"frame=  size=0kB time=00:00:00.20 bitrate=N/A", 30, "00:00:00.20"},
        {"frame=-1 size=0kB time=N/A bitrate=N/A", 30, ""},
        {"frame=", 30, ""},
        {"frame=3601 size=9kB time=N/A bitrate=N/A", 1, "01:00:01.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto position = input_position(c.line, c.rate);
        EXPECT_EQ(position ? position->hours + ":" + position->minutes + ":" + position->secs : "",
                  c.position);
        // An exact comparison of doubles: the seconds equal the reread two-decimal text, so the
        // 90-frame row holds 3.00 and not 3.003.
        if (position) {
            EXPECT_EQ(clock_to_seconds(std::string(c.position))->seconds, position->seconds);
        }
    }
}

// failure_reason looks for three fixed phrases, matched with their case. "Conversion failed" is
// chosen only when neither "No such file" nor an assertion is present, wherever it stands in the
// text. An assertion counts as the literal "Assertion failed", or as "Assertion", any expression
// (even an empty one) and "failed at" on one line. A bare "Assertion x failed", small letters, a
// progress line and the empty text give no reason.
TEST(FailureReason, FirstFoundInTheFixedOrder)
{
    struct Case {
        const char *text;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"/in/none.mp4: No such file or directory", "No such file"},
        {"Assertion failed", "Assertion failed"},
        {"Assertion cur_size >= size failed at libavutil/fifo.c:270\n", "Assertion failed"},
        {"Assertion  failed at x.c:1", "Assertion failed"},
        {"Conversion failed!", "Conversion failed"},
        {"Conversion failed! No such file", "No such file"},
        {"Conversion failed!\nAssertion failed", "Assertion failed"},
        {"Conversion failed!\nAssertion x failed at y.c:2", "Assertion failed"},
        // The expression and "failed at" stay on one line.
        {"Assertion x\nfailed at y.c:2", std::nullopt},
        {"Assertion x failed", std::nullopt},
        {"no such file", std::nullopt},
        {"conversion failed", std::nullopt},
        {"frame= 1 size= 0kB time=00:00:00.04 bitrate=N/A", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failure_reason(c.text), c.reason);
    }
}

// Chunks are joined across feed calls ("fr" + "ame=1"), an empty chunk adds nothing, and finish
// hands on the unterminated "c". Both '\r' and '\n' end a line on their own, so "\r\n" yields "b"
// and then an empty line.
TEST(ToolReport, LinesFramedOwnReportsAndWriteFailures)
{
    std::vector<std::string> lines;
    LineFramer framer;
    const LineFramer::LineHandler keep = [&](std::string_view line) { lines.emplace_back(line); };
    for (const char *chunk : {"a\nfr", "ame=1\rb", "", "\r\nc"})
        framer.feed(chunk, keep);
    framer.finish(keep);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "frame=1", "b", "", "c"}));
    lines.clear();
    // A run longer than kMaxLine with no break is handed on during feed, as one line of exactly
    // kMaxLine bytes, without waiting for a break or for finish.
    framer.feed(std::string(LineFramer::kMaxLine + 5, 'x'), keep);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), LineFramer::kMaxLine);

    // These are the names the tool was given. own_report takes them out of a line, so a file named
    // like an error text cannot pose as one: the first row's quoted input name becomes "''".
    // Indented metadata lines, including a bare " : " continuation and a tab-led one, give no
    // report at all.
    const std::vector<std::string> names = {"/in/No such file.mp4", "/out/No such file.mp4"};
    struct Case {
        const char *line;
        std::optional<std::string> report;
        bool write_failure;
    };
    // The rows recognise "Error writing trailer", "Error closing file",
    // "av_interleaved_write_frame()", "Error submitting a packet to the muxer" and "Error muxing a
    // packet" as write failures. The last row's output name is not among the names given, so it
    // stays in the report and its text reads as a write failure.
    const Case cases[] = {
        {"Input #0, mov, from '/in/No such file.mp4':", "Input #0, mov, from '':", false},
        {"    title           : Conversion failed!", std::nullopt, false},
        {"                    : No space left on device", std::nullopt, false},
        {"\tcomment: Error writing trailer", std::nullopt, false},
        {"Error writing trailer of /out/No such file.mp4: No space left on device",
         "Error writing trailer of : No space left on device", true},
        {"[out#0/mp4 @ 0x5] Error writing trailer: No space left on device",
         "[out#0/mp4 @ 0x5] Error writing trailer: No space left on device", true},
        {"Error closing file x.mkv: Input/output error",
         "Error closing file x.mkv: Input/output error", true},
        {"av_interleaved_write_frame(): Disk quota exceeded",
         "av_interleaved_write_frame(): Disk quota exceeded", true},
        {"[vost#0:0/mpeg4 @ 0x1] Error submitting a packet to the muxer: File too large",
         "[vost#0:0/mpeg4 @ 0x1] Error submitting a packet to the muxer: File too large", true},
        {"Error muxing a packet", "Error muxing a packet", true},
        {"Output #0, avi, to '/out/No space left on device.avi':",
         "Output #0, avi, to '/out/No space left on device.avi':", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto report = own_report(c.line, names);
        EXPECT_EQ(report, c.report);
        // A line with no report of its own never counts as a write failure.
        EXPECT_EQ(report && is_write_failure(*report), c.write_failure);
    }
    // The last row: only the names the tool was given are taken out.
    const std::string echo = "Output #0, avi, to '/o/No space left on device.avi':";
    // With that same name in the list, it is cut from the report before is_write_failure sees it,
    // so the report is no longer a write failure.
    EXPECT_FALSE(is_write_failure(*own_report(echo, {"/o/No space left on device.avi"})));
}

// The text of each row is fed through a LineFramer into an ErrorLineWatch. The reason is the first
// error line the tool prints: a bracketed context such as "[in#0 @ 0x5] " is dropped, and a file
// name inside the message is kept. Later summary lines such as "Error opening input files: ..."
// and earlier warnings such as "moov atom not found" do not take its place. Closing words of a
// good probe and plain output lines give no reason.
TEST(ToolReport, TheToolsErrorLineAsAReasonOverItsReleases)
{
    struct Case {
        const char *name;
        const char *output;
        std::optional<std::string> reason;
        // The default of false lets rows without an "Input #0" description leave this field out.
        // In these rows, described_input is true exactly where an "Input #0" line was seen.
        bool described = false;
    };
    const Case cases[] = {
        {"4.3 and 5.1, missing input",
         "ffmpeg version 5.1\n  built with gcc\n/in/a.mp4: No such file or directory\n",
         "/in/a.mp4: No such file or directory"},
        {"7.1 and 9, missing input",
         "ffmpeg version 7.1\n[in#0 @ 0x5] Error opening input: No such file or directory\n"
         "Error opening input file /in/a.mp4.\nError opening input files: No such file or "
         "directory\n",
         "Error opening input: No such file or directory"},
        {"5.1, empty input",
         "[mov,mp4 @ 0x5] moov atom not found\n/in/a.mp4: Invalid data found when processing "
         "input\n",
         "/in/a.mp4: Invalid data found when processing input"},
        {"9, empty input",
         "[in#0 @ 0x5] Format mov detected only with low score of 1, misdetection possible!\n"
         "[in#0 @ 0x5] moov atom not found\n"
         "[in#0 @ 0x6] Error opening input: Invalid data found when processing input\n"
         "Error opening input file /in/a.mp4.\n",
         "Error opening input: Invalid data found when processing input"},
        {"5.1, no video stream",
         "Input #0, mov, from '/in/a.mp4':\n  Duration: 00:00:02.00\n"
         "Output #0, mp4, to '/out/a.mp4':\nOutput file #0 does not contain any stream\n",
         "Output file #0 does not contain any stream", true},
        {"7.1, no video stream",
         "Input #0, mov, from '/in/a.mp4':\n  Duration: 00:00:02.00\nStream mapping:\n"
         "[out#0/mp4 @ 0x5] Output file does not contain any stream\n"
         "Error opening output file /out/a.mp4.\nError opening output files: Invalid argument\n",
         "Output file does not contain any stream", true},
        {"7.1, output not writable",
         "[out#0/mp4 @ 0x5] Error opening output /out/a.mp4: Permission denied\n"
         "Error opening output file /out/a.mp4.\n",
         "Error opening output /out/a.mp4: Permission denied"},
        {"a good probe's closing words",
         "Input #0, mov, from '/in/a.mp4':\n  Duration: 00:00:02.00\n"
         "At least one output file must be specified\n",
         std::nullopt, true},
        {"only a description", "Input #0, mov, from '/in/a.mp4':\n    title : Conversion failed\n",
         std::nullopt, true},
        {"progress, then a line", "frame=1 size=0kB time=00:00:01.00 bitrate=N/A\rvideo:1kB\n",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh watch and framer for each row, so no seen line or half line carries over from
        // one row into the next.
        ErrorLineWatch watch({"/in/a.mp4", "/out/a.mp4"});
        LineFramer framer;
        const LineFramer::LineHandler see = [&](std::string_view line) { watch.see(line); };
        framer.feed(c.output, see);
        // finish hands on any unterminated last line. Without it, a final line with no line break
        // would never reach the watch.
        framer.finish(see);
        EXPECT_EQ(watch.reason(), c.reason);
        EXPECT_EQ(watch.described_input(), c.described);
    }
}

// reason_line trims blanks and '\r' at both ends, drops each leading "[... @ 0x...]" context and
// turns a tab into a blank. A bracket with no " @ " is not a context and is kept. A longer text is
// cut to exactly kMaxReason bytes, keeping its head and its tail around "...".
TEST(ToolReport, AReasonIsOneShortLine)
{
    EXPECT_EQ(reason_line("  [in#0 @ 0x5] [x @ 0x6] Error\topening: Is a directory \r"),
              "Error opening: Is a directory");
    EXPECT_EQ(reason_line("[not a context] text"), "[not a context] text");
    const std::string long_name = "/out/NEW_" + std::string(300, 'a') + ".mp4: File name too long";
    const std::string reason = reason_line(long_name);
    EXPECT_EQ(reason.size(), kMaxReason);
    EXPECT_TRUE(reason.starts_with("/out/NEW_aaa"));
    EXPECT_TRUE(reason.ends_with("aaa.mp4: File name too long"));
    EXPECT_TRUE(contains(reason, "..."));
    // A cut never falls inside a character of several bytes.
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    const std::string wide = reason_line("a" + accents);
    EXPECT_LE(wide.size(), kMaxReason);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == '\xC3') {
            // At the last index this reads wide[size()], which is the string's terminating '\0'. A
            // dangling lead byte therefore fails the expectation rather than reading past the
            // string.
            EXPECT_EQ(wide[i + 1], '\xA9') << i;
        } else if (wide[i] == '\xA9') {
            EXPECT_EQ(wide[i - 1], '\xC3') << i;
        }
    }
}

TEST(Gauges, RoundTiesToEvenClampAndDivideWholeNumbers)
{
    struct FileCase {
        double seconds, total;
        int percent;
    };
    // file_gauge is round(seconds/total*100), with ties to even: 1/200 is 0.5 and gives 0, 3/200
    // is 1.5 and gives 2, 5/200 is 2.5 and gives 2, 7/200 is 3.5 and gives 4, and 2.2/200 is 1.1
    // and gives 1. The result is clamped at 100, even when 1e300/1e-300 overflows. A total of zero
    // or below gives 0.
    const FileCase file_cases[] = {
        {45, 90, 50}, {0, 90, 0},    {1, 200, 0},   {3, 200, 2},   {5, 200, 2},
        {7, 200, 4},  {2.2, 200, 1}, {90, 90, 100}, {95, 90, 100}, {1e300, 1e-300, 100},
        {10, 0, 0},   {0, 0, 0},     {10, -1, 0},
    };
    for (const FileCase &c : file_cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " of " << c.total);
        EXPECT_EQ(file_gauge(c.seconds, c.total), c.percent);
    }

    struct OverallCase {
        int file_percent, index, count, overall;
    };
    // The rows fit the two whole-number quotients index*100/count and file_percent/count being
    // taken apart and then added. For 100% of file 2 of 3, 200/3 = 66 and 100/3 = 33 give 99, not
    // the 100 of dividing the sum. For 50% of file 2 of 4, 50 + 12 = 62. A count of 0 gives 0.
    const OverallCase overall_cases[] = {
        {50, 2, 4, 62},   {100, 2, 3, 99}, {100, 0, 1, 100}, {100, 1, 2, 100},
        {100, 3, 4, 100}, {0, 1, 3, 33},   {99, 0, 2, 49},   {0, 0, 0, 0},
    };
    for (const OverallCase &c : overall_cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.file_percent << "% of file " << c.index << "/" << c.count);
        EXPECT_EQ(overall_gauge(c.file_percent, c.index, c.count), c.overall);
    }
}

// What Debian's FFmpeg 5.1 prints for its own clips, cut to the lines that matter.
constexpr const char *kMp4Description
    = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.mp4':\n"
      "  Metadata:\n    major_brand     : isom\n"
      "  Duration: 00:00:02.00, start: 0.000000, bitrate: 249 kb/s\n"
      "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
      "320x240 [SAR 1:1 DAR 4:3], 166 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
      "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 "
      "kb/s (default)\n"
      "At least one output file must be specified\n";
// Here the audio stream is listed before the video one, so the video figures must come from the
// video line rather than from the first stream line.
constexpr const char *kFlvDescription
    = "Input #0, flv, from 'clip.flv':\n"
      "  Duration: 00:00:02.03, start: 0.000000, bitrate: 711 kb/s\n"
      "  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n"
      "  Stream #0:1: Video: flv1, yuv420p, 320x240, 200 kb/s, 25 fps, 25 tbr, 1k tbn\n";
// The video line has no "kb/s", so the video bitrate stays empty rather than taking the 128 kb/s
// of the audio line that follows it.
constexpr const char *kWmvDescription
    = "Input #0, asf, from 'clip.wmv':\n"
      "  Duration: 00:00:02.09, start: 0.000000, bitrate: 713 kb/s\n"
      "  Stream #0:0: Video: msmpeg4v3 (MP43 / 0x3334504D), yuv420p, 320x240, 25 fps\n"
      "  Stream #0:1: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, mono, fltp, 128 kb/s\n";

// The running time is the text between "Duration: ", with its blank, and the next comma. When it
// is "N/A", "0" or blank, or when the comma or the marker is missing, the result is refused with
// the reason "No duration!". A zero written as a clock, "00:00:00.00", is still accepted. "N/A"
// and "0" are stored even when refused, while a missing comma or marker stores nothing.
TEST(ParseDescription, FindsRunningTimeAndBitratesAndJudgesTheRunningTime)
{
    struct Case {
        const char *name;
        std::string text;
        bool ok;
        const char *duration, *bitrate, *video_bitrate;
    };
    // The row "no comma in the segment" shows that the video bitrate is the text before " kb/s"
    // taken as it stands, so a malformed line yields text that is not a number.
    const Case cases[] = {
        {"mp4", kMp4Description, true, "00:00:02.00", "249", "166"},
        {"audio stream first", kFlvDescription, true, "00:00:02.03", "711", "200"},
        {"audio line after a video header", kWmvDescription, true, "00:00:02.09", "713", ""},
        {"worked reading",
         "Duration: 00:01:30.04, start: 0.000000, bitrate: 5120 kb/s\n"
         "    Stream #0:0: Video: h264, yuv420p, 1920x1080, 4987 kb/s, 25 fps\n",
         true, "00:01:30.04", "5120", "4987"},
        {"two video streams: the encoded one's, the first of equals",
         "Duration: 00:00:05.00, bitrate: 900 kb/s\n Stream #0:0: Video: a, 300 kb/s\n"
         " Stream #0:1: Video: b, 400 kb/s\n",
         true, "00:00:05.00", "900", "300"},
        {"no comma in the segment", "Duration: 1, bitrate: 2 kb/s #0: Video:77 kb/s", true, "1",
         "2", "#0: Video:77"},
        {"zero clock accepted", "Duration: 00:00:00.00, start: 0", true, "00:00:00.00", "", ""},
        {"N/A", "Duration: N/A, start: 0.000000, bitrate: N/A\n", false, "N/A", "", ""},
        {"zero", "Duration: 0, start: 0", false, "0", "", ""},
        {"blank running time", "Duration:  , start: 0", false, "", "", ""},
        {"no comma after the running time", "Duration: 00:00:02.00", false, "", "", ""},
        {"no marker", "x.mp4: Invalid data found when processing input\n", false, "", "", ""},
        {"marker needs its blank", "Duration:00:00:10.00, start: 0", false, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Tffinfo for each row, because the parse leaves fields it finds no marker for as
        // they were.
        Tffinfo info;
        const Outcome result = parse_description(c.text, info);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reason, c.ok ? "" : "No duration!");
        EXPECT_EQ(info.duration, c.duration);
        EXPECT_EQ(info.bitrate, c.bitrate);
        EXPECT_EQ(info.video_bitrate, c.video_bitrate);
    }
}

TEST(ParseDescription, LeavesFieldsWithoutTheirMarkerAlone)
{
    // The fields are filled in the order path, running time, bitrate, video bitrate and frame
    // rate, followed by the video streams. A refused parse with no markers keeps the values
    // already set, so a caller that reuses a Tffinfo must clear it itself.
    Tffinfo info{"/in/a.mp4", "", "1", "2", "25", {}};
    EXPECT_FALSE(parse_description("nothing here", info).ok);
    EXPECT_EQ(info.frame_rate, "25");
    EXPECT_EQ(info.duration, "");
    EXPECT_EQ(info.bitrate, "1");
    EXPECT_EQ(info.video_bitrate, "2");
}

// tbr is preferred when it is a plain positive number. When fps and tbr differ by a factor of two,
// or tbr is a "k" time base, fps is taken instead. 23.98, 29.97 and 59.94 become exact fractions
// over 1001, a 29.98 that rounds to a tbr of 30 gives "30", and other decimals such as "12.50" are
// kept as text. Either figure alone serves. A time base alone, text that is not a number, or zero
// gives "".
TEST(ParseDescription, FrameRateOfTheVideoStreamLine)
{
    struct Case {
        const char *name;
        const char *line;
        const char *rate;
        const char *rate_where_kept; // by a tool that hands the rate on itself
    };
    const Case cases[] = {
        {"tbr as printed",
         "Stream #0:0(und): Video: h264 (High), yuv420p, 320x240, 184 kb/s, 25 fps, 25 tbr, "
         "12800 tbn (default)",
         "25", "25"},
        {"variable rate: tbr, not the average",
         "Stream #0:0: Video: h264, yuv420p, 320x240, 17.52 fps, 30 tbr, 15360 tbn", "30", ""},
        {"field rate twice the frame rate",
         "Stream #0:0[0x1e0]: Video: mpeg1video, yuv420p(tv), 320x240 [SAR 1:1 DAR 4:3], 104857 "
         "kb/s, 25 fps, 50 tbr, 90k tbn",
         "25", "25"},
        {"time base in place of a rate",
         "Stream #0:0: Video: wmv2, yuv420p, 320x240, 25 fps, 1k tbr, 1k tbn", "25", "25"},
        {"NTSC film", "Stream #0:0: Video: h264, 23.98 fps, 23.98 tbr, 24k tbn", "24000/1001",
         "24000/1001"},
        {"NTSC video", "Stream #0:0: Video: h264, 29.97 fps, 29.97 tbr, 30k tbn", "30000/1001",
         "30000/1001"},
        {"NTSC double", "Stream #0:0: Video: h264, 59.94 fps, 59.94 tbr, 60k tbn", "60000/1001",
         "60000/1001"},
        {"NTSC tbr with another fps", "Stream #0:0: Video: h264, 29.5 fps, 29.97 tbr", "30000/1001",
         ""},
        {"average within rounding of tbr", "Stream #0:0: Video: h264, 29.98 fps, 30 tbr", "30",
         "30"},
        {"other decimal kept", "Stream #0:0: Video: h264, 12.50 fps, 12.50 tbr", "12.50", "12.50"},
        {"fps alone", "Stream #0:0: Video: msmpeg4v3, yuv420p, 320x240, 25 fps", "25", "25"},
        {"tbr alone", "Stream #0:0: Video: rawvideo, 320x240, 60 tbr, 60 tbn", "60", "60"},
        {"only a time base", "Stream #0:0: Video: h264, 320x240, 90k tbr, 90k tbn", "", ""},
        {"neither", "Stream #0:0: Video: h264, 320x240, 90k tbn", "", ""},
        {"not a number", "Stream #0:0: Video: h264, x fps, 1e3 tbr", "", ""},
        {"zero", "Stream #0:0: Video: h264, 0 fps, 0 tbr", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frame_rate_of_stream(c.line), c.rate);
        // With the second argument true, a tbr that the fps does not match within rounding gives
        // "", as in 17.52 fps against 30 tbr, or 29.5 fps against 29.97.
        EXPECT_EQ(frame_rate_of_stream(c.line, true), c.rate_where_kept);
    }
}

// The judgement rests on the major number of the banner's filter-library line: 7 and 10 give
// false, 11 and 12 give true. A program version line alone, even "9.0", gives false.
TEST(ParseDescription, TheToolHandsTheRateOnFromItsFilterLibrary11)
{
    const struct {
        const char *banner;
        bool keeps;
    } cases[] = {
        {"  libavfilter     7. 85.100 /  7. 85.100\n", false},
        {"  libavfilter    10.  4.100 / 10.  4.100\n", false},
        {"  libavfilter    11.  0.100 / 11.  0.100\n", true},
        {"  libavfilter    12.  1.102 / 12.  1.102\n", true},
        {"ffmpeg version 9.0\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.banner);
        EXPECT_EQ(tool_keeps_rate(c.banner), c.keeps);
    }
}

// The figures come from the stream the tool encodes: every release picks the largest picture,
// a default stream counting five million pixels more, the first of equals, and never a cover.
TEST(ParseDescription, FiguresOfTheStreamTheToolEncodes)
{
    // Builds one video stream line. Its hex id is the index plus one, and the same fps figure is
    // written as both the fps and the tbr. The tail appends markers such as " (default)" or "
    // (attached pic)".
    const auto line
        = [](int index, const char *size, const char *kbs, const char *fps, const char *tail) {
              return "  Stream #0:" + std::to_string(index) + "[0x" + std::to_string(index + 1)
                     + "](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
                     + size + " [SAR 1:1 DAR 16:9], " + kbs + " kb/s, " + fps + " fps, " + fps
                     + " tbr, 15360 tbn" + tail + "\n";
          };
    // This running time makes every row's parse succeed, so each row tests only which stream is
    // picked.
    const std::string head = "  Duration: 00:00:04.00, start: 0.000000, bitrate: 3205 kb/s\n";
    // An audio line numbered 9 must never be counted as a video stream, so the one-stream row
    // still has exactly one candidate.
    const std::string audio
        = "  Stream #0:9[0xa](und): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s (default)\n";
    struct Case {
        const char *name;
        std::string streams;
        const char *specifier; // of the encoded stream, "" for none
        const char *frame_rate;
        const char *video_bitrate;
    };
    // The rows trace as follows. A default 640x360 picture of 230400 pixels beats a 1280x720 one
    // of 921600, because the default's lead of 5000000 covers the gap of 691200. When both are
    // default, the larger one wins. 3840x2160 is 8294400 pixels, more than 921600 + 5000000, so it
    // beats the default 1280x720. The index "0:11" checks that a two-digit stream number is read
    // whole.
    const Case cases[] = {
        {"one stream", line(0, "640x360", "510", "15", " (default)") + audio, "0:0", "15", "510"},
        {"larger first",
         line(0, "1280x720", "2692", "30", " (default)") + line(1, "640x360", "510", "15", ""),
         "0:0", "30", "2692"},
        {"larger second, the first the default",
         line(0, "640x360", "510", "15", " (default)") + line(1, "1280x720", "2692", "30", ""),
         "0:0", "15", "510"},
        {"larger second, both default",
         line(0, "640x360", "510", "15", " (default)")
             + line(1, "1280x720", "2692", "30", " (default)"),
         "0:1", "30", "2692"},
        {"a stream numbered past 9",
         line(0, "640x360", "510", "15", " (default)")
             + line(11, "1280x720", "2692", "30", " (default)"),
         "0:11", "30", "2692"},
        {"equal pictures",
         line(0, "640x360", "510", "15", "") + line(1, "640x360", "400", "25", ""), "0:0", "15",
         "510"},
        {"a picture far larger than the default",
         line(0, "1280x720", "2692", "30", " (default)") + line(1, "3840x2160", "9000", "60", ""),
         "0:1", "60", "9000"},
        {"a cover picture is never encoded",
         line(0, "3840x2160", "90", "1", " (default) (attached pic)")
             + line(1, "640x360", "510", "15", ""),
         "0:1", "15", "510"},
        // As before the streams were told apart: its line's bitrate, no frame rate.
        {"a cover picture alone", line(0, "640x360", "90", "1", " (attached pic)"), "", "", "90"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tffinfo info;
        EXPECT_TRUE(parse_description(head + c.streams, info).ok);
        // encoded_stream returns a null pointer when no stream can be encoded, as in the row with
        // a cover picture alone. Such a row expects an empty specifier.
        const VideoStream *encoded = encoded_stream(info.video_streams);
        EXPECT_EQ(encoded ? encoded->specifier : "", c.specifier);
        EXPECT_EQ(info.frame_rate, c.frame_rate);
        EXPECT_EQ(info.video_bitrate, c.video_bitrate);
    }
}

// With convert false, the input's name is kept as it is. Otherwise the new extension is the
// pattern's, in small letters. The rows fit a cut at the first place the name's last extension
// appears: "a.avi.x.avi" becomes "a.mp4", "a.b.c" becomes "a.b.ts", ".hidden" becomes ".mkv" and
// "trailing." becomes "trailing.mkv". A dot in a folder part, as in "/in.d/name", is ignored.
TEST(OutputName, FileNamePartFormatChangeAndStem)
{
    struct Case {
        const char *input;
        bool convert;
        const char *format;
        const char *name;
    };
    const Case cases[] = {
        {"/in/clip.avi", false, "*.MP4", "clip.avi"},
        {"/in/clip.mp4", true, "*.AVI", "clip.avi"},
        {"/in/clip.avi", true, "*.AVI", "clip.avi"},
        {"/in/Clip.AVI", true, "*.MPEG", "Clip.mpeg"},
        {"/in/a.avi.x.avi", true, "*.MP4", "a.mp4"},
        {"/in/a.b.c", true, "*.TS", "a.b.ts"},
        {"/in/name", true, "*.AVI", "name.avi"},
        {"/in.d/name", true, "*.AVI", "name.avi"},
        {"/in/.hidden", true, "*.MKV", ".mkv"},
        {"/in/trailing.", true, "*.MKV", "trailing.mkv"},
        {"clip.webm", true, "*.MTS", "clip.mts"},
#ifdef _WIN32
        // "\\", "/" and a drive's ":" all end a folder part.
        {"C:\\in\\clip.avi", false, "*.MP4", "clip.avi"},
        {"C:\\in.d\\name", true, "*.AVI", "name.avi"},
        {"C:clip.mp4", true, "*.AVI", "clip.avi"},
        {"\\\\server\\share\\clip.mp4", false, "*.AVI", "clip.mp4"},
        {"C:\\in/a\\b.mp4", false, "*.AVI", "b.mp4"},
#else
        // Only "/" separates here; a backslash is part of the name.
        {"/in/a\\b.mp4", false, "*.AVI", "a\\b.mp4"},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(output_file_name(c.input, c.convert, c.format), c.name);
    }

    struct Join {
        const char *folder, *path;
    };
#ifdef _WIN32
    // A drive root keeps its one "\\".
    const Join joins[] = {{"C:\\out", "C:\\out\\f.mp4"},
                          {"C:\\out\\", "C:\\out\\f.mp4"},
                          {"C:\\", "C:\\f.mp4"},
                          {"C:/out/", "C:/out/f.mp4"}};
#else
    // Exactly one separator joins folder and name: a trailing one is not doubled, and the root "/"
    // gives "/f.mp4".
    const Join joins[] = {{"/out", "/out/f.mp4"}, {"/out/", "/out/f.mp4"}, {"/", "/f.mp4"}};
#endif
    for (const Join &j : joins) {
        SCOPED_TRACE(j.folder);
        EXPECT_EQ(join_folder(j.folder, "f.mp4"), j.path);
    }
}

// Only extensions are compared, after raising them to capitals, so ".avi" against ".AVI" is no
// change. A name without an extension against ".avi" is a change. Two names without extensions are
// no change, even when a folder part has a dot.
TEST(OutputName, FormatChangeIsJudgedByExtensionInCapitals)
{
    EXPECT_FALSE(changes_format("/in/clip.avi", "/out/clip.AVI"));
    EXPECT_FALSE(changes_format("/in/clip.avi", "/in/NEW_clip.avi"));
    EXPECT_TRUE(changes_format("/in/clip.mp4", "/out/clip.avi"));
    EXPECT_TRUE(changes_format("/in/name", "/out/name.avi"));
    EXPECT_FALSE(changes_format("/in.x/name", "/out/name"));
}

// output_path puts the name in the chosen folder and adds "NEW_" in front of it until the result
// is not taken. When the first try is taken and "NEW_a.avi" is also taken, the result is
// "NEW_NEW_a.avi". An output to another folder keeps its plain name. The folder keeps the caller's
// spelling, as in "C:\\IN\\NEW_clip.avi".
TEST(OutputName, NewPrefixUntilTheNameIsFree)
{
    struct Case {
        const char *name;
        const char *input, *folder;
        bool convert;
        std::set<std::string> taken; // compared in small letters
        const char *output;
    };
    const Case cases[] = {
#ifdef _WIN32
        {"own folder",
         "C:\\in\\clip.avi",
         "C:\\in",
         false,
         {"C:\\in\\clip.avi"},
         "C:\\in\\NEW_clip.avi"},
        {"own folder in other letters",
         "C:\\in\\clip.avi",
         "C:\\IN",
         false,
         {"C:\\in\\clip.avi"},
         "C:\\IN\\NEW_clip.avi"},
        {"drive root", "D:\\clip.avi", "D:\\", false, {"D:\\clip.avi"}, "D:\\NEW_clip.avi"},
        {"other folder",
         "C:\\in\\clip.avi",
         "C:\\out",
         false,
         {"C:\\in\\clip.avi"},
         "C:\\out\\clip.avi"},
        {"prefixed name taken too",
         "C:\\in\\a.mp4",
         "C:\\in",
         true,
         {"C:\\in\\a.mp4", "C:\\IN\\A.AVI", "c:\\in\\new_a.avi"},
         "C:\\in\\NEW_NEW_a.avi"},
#else
        {"own folder", "/in/clip.avi", "/in", false, {"/in/clip.avi"}, "/in/NEW_clip.avi"},
        {"other folder", "/in/clip.avi", "/out", false, {"/in/clip.avi"}, "/out/clip.avi"},
        {"root", "/clip.avi", "/", false, {"/clip.avi"}, "/NEW_clip.avi"},
        {"another input of the batch",
         "/in/a.mp4",
         "/in",
         true,
         {"/in/a.mp4", "/in/a.avi"},
         "/in/NEW_a.avi"},
        {"prefixed name taken too",
         "/in/a.mp4",
         "/in",
         true,
         {"/in/a.mp4", "/in/a.avi", "/in/new_a.avi"},
         "/in/NEW_NEW_a.avi"},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the taken test from this row's set, so one row's names never count as taken in
        // another row.
        const TakenTest taken = taken_by({c.taken.begin(), c.taken.end()});
        EXPECT_EQ(output_path(c.input, c.folder, c.convert, "*.AVI", taken), c.output);
    }
}

// When both paths exist, sameness comes from the file system, so hard links, symbolic links, ".",
// ".." and a linked folder all match the file. When neither exists, the texts decide, compared in
// small letters, and a trailing blank still makes them differ. When only one of the two exists,
// they are not the same file.
TEST(SameFile, TextInSmallLettersOrOneFileToTheFileSystem)
{
    const testing::ScratchDir dir;
    namespace fs = std::filesystem;
    const std::string file = dir.write("clip.mp4", "bytes");
    const std::string other = dir.write("other.mp4", "bytes");
    fs::create_directory(dir.file("sub"));
    fs::create_hard_link(file, dir.file("sub/hard.mp4"));
#ifdef _WIN32
    dir.write("\xC9t\xE9.mp4", "bytes"); // "Été" in the ANSI code page
#else
    fs::create_symlink(file, dir.file("sub/link.mp4"));
    fs::create_directory_symlink(dir.path(), dir.file("folder-link"));
#endif

    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {file, file, true},
        {file, other, false},
        {"/In/CLIP.mp4", "/in/clip.MP4", true}, // neither exists: the text decides
        {"/in/clip.mp4", "/in/clip.mp4 ", false},
        {dir.file("sub/hard.mp4"), file, true},
        {dir.file("missing.mp4"), file, false},
#ifdef _WIN32
        {dir.file("sub\\..\\clip.mp4"), file, true},
        {dir.path() + "\\.\\clip.mp4", file, true},
        {dir.path() + "/clip.mp4", file, true},
        {"C:\\IN\\CLIP.AVI", "c:\\in\\clip.avi", true},
        // Small letters for A to Z only; the file system finds the file in any spelling.
        {dir.file("\xC9t\xE9.mp4"), dir.file("\xE9t\xE9.mp4"), true},
#else
        {dir.file("sub/link.mp4"), file, true},
        {dir.file("sub/../clip.mp4"), file, true},
        {dir.path() + "/./clip.mp4", file, true},
        {dir.file("folder-link/clip.mp4"), file, true},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(same_file(c.a, c.b), c.same);
        // Each pair is also checked the other way round, so same_file must give the same answer
        // whatever the order of its arguments.
        EXPECT_EQ(same_file(c.b, c.a), c.same);
    }
}

// How a Windows program splits its command line, for texts without quotes inside arguments.
std::vector<std::string> split_like_windows(const std::string &text)
{
    // A quote toggles quoting and is dropped. A blank outside quotes ends a word, and in_word
    // makes "\"\"" an empty word. A leading blank or a double blank, as after "copy", yields no
    // word. For example, " -i \"/in/my clip.avi\"" gives "-i" and "/in/my clip.avi".
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

// The single command-line text and the argument list must agree word for word. A same-format
// output copies the audio with "-c:a copy", followed by two blanks, while a format change uses
// "-q:a 0". No bitrate argument appears whatever the input's bitrate is. "-r" is added only when a
// frame rate is known.
TEST(ToolArguments, BothTextsByteForByteAndTheSameWords)
{
    struct Case {
        const char *name;
        Tffinfo info;
        const char *output;
        std::string text;
        std::vector<std::string> list;
    };
    const std::string filter = "mpdecimate, setpts=N/FRAME_RATE/TB";
    // This stream's picture is 921600 pixels against the first stream's 230400, and both streams
    // carry true in the third field, so it is the one mapped below as "-map 0:1".
    const VideoStream second{"0:1", 1280 * 720, true, false, "30", 30, "2692"};
    const Case cases[] = {
        {"same format, no target bitrate whatever the input's",
         {"/in/clip.mp4", "00:00:02.00", "5120", "4987", "", {}},
         "/out/clip.mp4",
         " -i \"/in/clip.mp4\" -c:a copy  -q:v 0 -y -vf "
         "\"mpdecimate, setpts=N/FRAME_RATE/TB\" -an \"/out/clip.mp4\"",
         {"-i", "/in/clip.mp4", "-c:a", "copy", "-q:v", "0", "-y", "-vf", filter, "-an",
          "/out/clip.mp4"}},
        {"same format in other capitals",
         {"/in/my clip.avi", "00:00:02.00", "", "", "", {}},
         "/in/NEW_my clip.AVI",
         " -i \"/in/my clip.avi\" -c:a copy  -q:v 0 -y -vf "
         "\"mpdecimate, setpts=N/FRAME_RATE/TB\" -an \"/in/NEW_my clip.AVI\"",
         {"-i", "/in/my clip.avi", "-c:a", "copy", "-q:v", "0", "-y", "-vf", filter, "-an",
          "/in/NEW_my clip.AVI"}},
        {"format change",
         {"/in/clip.mp4", "00:00:02.00", "5120", "4987", "", {}},
         "/out/clip.avi",
         " -i \"/in/clip.mp4\" -q:a 0 -q:v 0 -y -vf \"mpdecimate, setpts=N/FRAME_RATE/TB\" -an "
         "\"/out/clip.avi\"",
         {"-i", "/in/clip.mp4", "-q:a", "0", "-q:v", "0", "-y", "-vf", filter, "-an",
          "/out/clip.avi"}},
        {"same format, frame rate known",
         {"/in/clip.mp4", "00:00:02.00", "5120", "4987", "30000/1001", {}},
         "/out/clip.mp4",
         " -i \"/in/clip.mp4\" -c:a copy  -q:v 0 -y -r 30000/1001 -vf "
         "\"mpdecimate, setpts=N/FRAME_RATE/TB\" -an \"/out/clip.mp4\"",
         {"-i", "/in/clip.mp4", "-c:a", "copy", "-q:v", "0", "-y", "-r", "30000/1001", "-vf",
          filter, "-an", "/out/clip.mp4"}},
        {"format change, frame rate known",
         {"/in/clip.mp4", "00:00:02.00", "", "", "15", {}},
         "/out/clip.vob",
         " -i \"/in/clip.mp4\" -q:a 0 -q:v 0 -y -r 15 -vf \"mpdecimate, setpts=N/FRAME_RATE/TB\" "
         "-an \"/out/clip.vob\"",
         {"-i", "/in/clip.mp4", "-q:a", "0", "-q:v", "0", "-y", "-r", "15", "-vf", filter, "-an",
          "/out/clip.vob"}},
        {"the encoded stream read whole by a null output first",
         {"/in/car.mp4",
          "00:00:04.00",
          "3205",
          "2692",
          "30",
          {{"0:0", 640 * 360, true, false, "15", 15, "510"}, second}},
         "/out/car.mp4",
         " -i \"/in/car.mp4\" -map 0:1 -c:v wrapped_avframe -f null - -c:a copy  -q:v 0 -y -r 30 "
         "-vf \"mpdecimate, setpts=N/FRAME_RATE/TB\" -an \"/out/car.mp4\"",
         {"-i",  "/in/car.mp4", "-map", "0:1",  "-c:v", "wrapped_avframe",
          "-f",  "null",        "-",    "-c:a", "copy", "-q:v",
          "0",   "-y",          "-r",   "30",   "-vf",  filter,
          "-an", "/out/car.mp4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolArguments args = removal_arguments(c.info, c.output);
        EXPECT_EQ(args.text, c.text);
        EXPECT_EQ(args.list, c.list);
        // This check ties the text to the list: the text, split as a Windows command line would
        // be, must give exactly the list's words.
        EXPECT_EQ(split_like_windows(args.text), args.list);
    }

    // The probe's arguments are only the input, quoted in the text so that the name's blank stays
    // inside one word.
    const ToolArguments probe = probe_arguments("/in/my clip.mp4");
    EXPECT_EQ(probe.text, " -i \"/in/my clip.mp4\"");
    EXPECT_EQ(probe.list, (std::vector<std::string>{"-i", "/in/my clip.mp4"}));
}

} // namespace
} // namespace quelvane
