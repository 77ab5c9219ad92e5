// The probe and the removal run against the fake tool's scripted output.
#include "client/probe.h"
#include "client/process_file.h"
#include "client/tool_commands.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quelvane {
namespace {

using testing::FakeScript;
using testing::FixedInputs;
using testing::RecordingSink;
using testing::ScratchDir;

// Logs the fake tool's calls for as long as it lives.
class CallLog {
public:
    // Points QUELVANE_FAKE_LOG at a file in the scratch folder, where the fake tool records each
    // call's arguments. The destructor clears the variable so later runs stop logging.
    explicit CallLog(const ScratchDir &dir) : path_(dir.file("calls.log"))
    {
        testing::set_environment("QUELVANE_FAKE_LOG", path_);
    }
    ~CallLog() { testing::unset_environment("QUELVANE_FAKE_LOG"); }
    // Reads the log file afresh on each call, with one argument list per tool run.
    std::vector<std::vector<std::string>> calls() const { return testing::logged_calls(path_); }

private:
    std::string path_;
};

// A path as a fake script writes it: its backslashes (Windows) escaped.
std::string scripted(const std::string &path)
{
    std::string text;
    for (const char c : path) {
        if (c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

TEST(ProbeFile, KeepsEveryChunkAsPrintedSoSplitMarkersAreFound)
{
    const ScratchDir dir;
    // Markers apart from their values, blanks at chunk ends, and one chunk printed twice.
    const FakeScript script(dir, "[probe]\n"
                                 "err Input #0, mov,mp4, from 'a.mp4':\\n\nsleep 30\n"
                                 "err   Metadata:\\n\nsleep 30\n"
                                 "err   Duration: \nsleep 30\n"
                                 "err 00:00:10.00, start: 0.000000, bitrate: \nsleep 30\n"
                                 "err 5120 kb/s\\n\nsleep 30\n"
                                 "err   Metadata:\\n\nsleep 30\n"
                                 "err     Stream #0:0: Video: h264, 1920x1080, 4987 kb/s\\n\n"
                                 "exit 1\n");
    const CallLog log(dir);
    Tffinfo info;
    // The pre-filled text shows the probe replaces what was left rather than adding to it.
    std::string accumulated = "left from the last probe";
    const Outcome result
        = probe_file(testing::fake_tool(), "/in/a b.mp4", info, accumulated, testing::no_pump);
    EXPECT_TRUE(result.ok) << result.reason;
    // The text is kept exactly as the chunks came, the repeated Metadata line included. So a
    // marker split from its value, as Duration: is from 00:00:10.00, is still found.
    EXPECT_EQ(accumulated, "Input #0, mov,mp4, from 'a.mp4':\n  Metadata:\n  Duration: "
                           "00:00:10.00, start: 0.000000, bitrate: 5120 kb/s\n  Metadata:\n"
                           "    Stream #0:0: Video: h264, 1920x1080, 4987 kb/s\n");
    EXPECT_EQ(info.duration, "00:00:10.00");
    // The bitrate is read from the text after bitrate: even though it too spans two chunks, and
    // the video bitrate comes from the stream line.
    EXPECT_EQ(info.bitrate, "5120");
    EXPECT_EQ(info.video_bitrate, "4987");
    // The tool ran once, with the list probe_arguments builds for the same path, its space
    // included.
    ASSERT_EQ(log.calls().size(), 1u);
    EXPECT_EQ(log.calls()[0], probe_arguments("/in/a b.mp4").list);
}

TEST(ProbeFile, RefusesAFileWithoutRunningTimeWithTheToolsReasonWhenItGaveOne)
{
    struct Case {
        const char *name;
        const char *script;
        const char *reason;
    };
    // A plain error line (first case) or the words after a tag (second case) become the reason. A
    // described input without a running time, Duration: N/A, closing words or silence all give No
    // duration!, even though the third case prints a tagged line too.
    const Case cases[] = {
        {"not media",
         "err [mov @ 0x1] moov atom not found\\n/in/a.mp4: Invalid data found when processing "
         "input\\n\nexit 1\n",
         "/in/a.mp4: Invalid data found when processing input"},
        {"newer wording, no path",
         "err ffmpeg version 7.1\\n  built with gcc\\n[in#0 @ 0x2] Error opening input: No such "
         "file or directory\\nError opening input file /in/a.mp4.\\n\nexit 1\n",
         "Error opening input: No such file or directory"},
        {"described, without a running time",
         "err Input #0, avi, from '/in/a.mp4':\\n  Duration: N/A, start: 0.000000, bitrate: "
         "N/A\\n[avi @ 0x3] Could not find codec parameters\\n\nexit 1\n",
         "No duration!"},
        {"N/A", "err   Duration: N/A, start: 0.000000, bitrate: N/A\\n\nexit 1\n", "No duration!"},
        {"only the closing words", "err At least one output file must be specified\\n\nexit 1\n",
         "No duration!"},
        {"silent", "exit 0\n", "No duration!"},
    };
    const ScratchDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeScript script(dir, c.script);
        Tffinfo info;
        std::string accumulated;
        const Outcome result
            = probe_file(testing::fake_tool(), "/in/a.mp4", info, accumulated, testing::no_pump);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, c.reason);
    }
}

TEST(ProbeFile, AStopEndsAProbeThatNeverEndsAndAFloodIsNotAllKept)
{
    const ScratchDir dir;
    const FakeScript script(dir,
                            "err   Duration: 00:00:02.00, start: 0.0\\n\nflood 3000000\nhang\n");
    // Counted before the run, so a descriptor the run left open would show as a difference.
    const int descriptors = testing::open_descriptors();
    Tffinfo info;
    std::string accumulated;
    bool stop = false;
    // The stop comes once the flood is in, from inside the run as a Cancel click would.
    const MessagePump pump = [&] { stop = accumulated.size() >= kMaxDescription; };
    const Outcome result = probe_file(testing::fake_tool(), "/in/a.mp4", info, accumulated, pump,
                                      [&] { return stop; });
    // A stopped probe fails with an empty reason.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "");
    // The kept text stops at exactly kMaxDescription bytes and keeps the start of the output, so
    // the Duration line survives the flood.
    EXPECT_EQ(accumulated.size(), kMaxDescription);
    EXPECT_TRUE(accumulated.starts_with("  Duration: 00:00:02.00"));
    // No tool process may remain, and every pipe and handle the run opened is closed again.
    EXPECT_TRUE(testing::child_processes().empty());
    EXPECT_EQ(testing::open_descriptors(), descriptors);
}

Tffinfo probed(const std::string &filename, const std::string &duration = "00:01:30.00")
{
    // The default running time of 90 seconds is what the progress cases below divide by.
    return {filename, duration, "5120", "", "", {}};
}

// One removal run of the fake tool playing `script`, its copy going to `inputs.folder` (the
// scratch folder when empty).
struct Removal {
    ProcessResult result;
    // Collects the gauge values and labels the run reports, in order.
    RecordingSink sink;
};
// The FakeScript lives only for this call, so each run plays its own script. The result and the
// sink come back together for checking.
Removal run_removal(const ScratchDir &dir, const std::string &script, FixedInputs inputs = {},
                    const Tffinfo &info = probed("/in/clip.mp4"),
                    const MessagePump &pump = testing::no_pump)
{
    const FakeScript playing(dir, script);
    if (inputs.folder.empty())
        inputs.folder = dir.path();
    Removal removal;
    removal.result = process_file(testing::fake_tool(), info, inputs, removal.sink, pump);
    return removal;
}

TEST(ProcessFile, AsksTheToolForTheNamedOutputWithTheArgumentsBuilt)
{
    const ScratchDir dir;
    const CallLog log(dir);
    FixedInputs inputs;
    inputs.convert = true;
    // Converting to *.MKV names the copy after the input, with the new extension, in the chosen
    // folder: clip.mp4 becomes clip.mkv.
    inputs.format = "*.MKV";
    Tffinfo info = probed("/in/clip.mp4");
    info.video_streams = {{"0:0", 320 * 240, true, false, "25", 25, ""}};
    const Removal run = run_removal(
        dir, "err frame=1 size=0kB time=00:00:01.00 bitrate=N/A\\r\noutput no stills\n", inputs,
        info);
    EXPECT_TRUE(run.result.outcome.ok) << run.result.outcome.reason;
    EXPECT_EQ(run.result.output, dir.file("clip.mkv"));
    ASSERT_EQ(log.calls().size(), 1u);
    // The logged call must equal exactly what removal_arguments builds for this info and output.
    EXPECT_EQ(log.calls()[0], removal_arguments(info, dir.file("clip.mkv")).list);
}

TEST(ProcessFile, ProgressLinesDriveGaugesAndLabelAndAFinishedFileEndsAt100)
{
    const std::string script
        = "err frame=  1 size=   0kB time=00:00:45.00 bitrate=N/A speed=1x\\r\n"
          "sleep 30\n"
          "err frame=  2 size=N/A time=N/A bitrate=N/A speed=N/A\\r\n"
          "sleep 30\n"
          "err frame=  3 size=   1kB time=-00:00:00.07 bitrate=N/A\\r\n"
          "sleep 30\n"
          "err frame=  4 size=   1kB time=00:00:54.00 bitrate=1.0kbits/s\\r\n"
          "sleep 30\n"
          "err video:37kB audio:0kB\\n\n"
          "output no stills\n";
    const ScratchDir dir;
    FixedInputs inputs;
    // With index 2 of 4, the expected overall gauge fits 100 × 2 / 4 = 50 plus the file's percent
    // divided by 4, rounded down. So 50% gives 62, 60% gives 65 and 100% gives 75.
    inputs.index = 2;
    inputs.count = 4;
    {
        SCOPED_TRACE("the copy's clock, where no stream is counted");
        const Removal run = run_removal(dir, script, inputs);
        EXPECT_TRUE(run.result.outcome.ok) << run.result.outcome.reason;
        // Against the 90-second running time, 45 s gives 50 and 54 s gives 60. The lines with
        // time=N/A and a negative time add no gauge value or label, and the end adds 100.
        EXPECT_EQ(run.sink.gauge1, (std::vector<int>{50, 60, 100}));
        EXPECT_EQ(run.sink.gauge2, (std::vector<int>{62, 65, 75}));
        EXPECT_EQ(run.sink.labels, (std::vector<std::string>{"Process 00:00:45.00 ......",
                                                             "Process 00:00:54.00 ......"}));
    }
    {
        SCOPED_TRACE("the input's frames read, at a 1/45 rate");
        Tffinfo info = probed("/in/clip.mp4");
        // With a counted video stream, the frame number times 45 s is the position: frames 1 to 4
        // give 45, 90, 135 and 180 seconds. The gauge therefore holds at 100 from the second frame
        // on, while the label still reads 00:03:00.00.
        info.video_streams = {{"0:0", 320 * 240, true, false, "", 1.0 / 45, ""}};
        const Removal run = run_removal(dir, script, inputs, info);
        EXPECT_TRUE(run.result.outcome.ok) << run.result.outcome.reason;
        EXPECT_EQ(run.sink.gauge1, (std::vector<int>{50, 100, 100, 100, 100}));
        EXPECT_EQ(run.sink.labels.front(), "Process 00:00:45.00 ......");
        EXPECT_EQ(run.sink.labels.back(), "Process 00:03:00.00 ......");
    }
}

TEST(ProcessFile, ThreeFilesEndAt99AndAZeroRunningTimeShows0UntilTheEnd)
{
    struct Case {
        const char *duration;
        std::vector<int> gauge1, gauge2;
    };
    // With index 2 of 3, the expected overall values are 66 (200 / 3 rounded down) plus the file's
    // percent divided by 3, rounded down. That gives 66 + 3 = 69 at 10% and 66 + 33 = 99 at 100%.
    const Case cases[] = {
        {"00:00:10.00", {10, 100}, {69, 99}},
        {"00:00:00.00", {0, 100}, {66, 99}},
        {"not a clock", {0, 100}, {66, 99}},
    };
    const ScratchDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.duration);
        FixedInputs inputs;
        inputs.index = 2;
        inputs.count = 3;
        const Removal run
            = run_removal(dir, "err size=0kB time=00:00:01.00 bitrate=N/A\\r\noutput no stills\n",
                          inputs, probed("/in/clip.mp4", c.duration));
        EXPECT_TRUE(run.result.outcome.ok) << run.result.outcome.reason;
        EXPECT_EQ(run.sink.gauge1, c.gauge1);
        EXPECT_EQ(run.sink.gauge2, c.gauge2);
    }
}

// The verdict's rules are RemovalWatch's table; these show the run hands it what the tool
// printed, as the runner reads it, how the tool ended, and whether the copy has content.
TEST(ProcessFile, TheToolsEndAndOutputReachTheVerdict)
{
    struct Case {
        std::string name;
        std::string script;
        bool ok;
        std::string reason;
    };
    const ScratchDir dir;
    // The copy the run aims at: the input's name in the scratch folder.
    const std::string output = dir.file("clip.mp4");
    const std::string progress = "err frame=1 size=0kB time=00:00:01.00 bitrate=N/A\\r\nsleep 30\n";
    // The missing-input text is found though split across chunks, and is reported as No such file.
    // A missing output folder reports the tool's whole line with its path, and a failure text ends
    // a tool that keeps running. A crash, a status of 1, or status 0 without a copy all give
    // Conversion failed.
    const Case cases[] = {
        {"missing input split over two chunks",
         "err /in/clip.mp4: No su\nsleep 60\nerr ch file or directory\\n\nexit 1\n", false,
         "No such file"},
        {"the output's folder is missing",
         "err " + scripted(output) + ": No such file or directory\\n\nexit 1\n", false,
         output + ": No such file or directory"},
        {"a failure text while the tool goes on", "err Assertion failed\\n\nhang\n", false,
         "Assertion failed"},
        {"a crash after the copy was begun", progress + "output part\ncrash\n", false,
         "Conversion failed"},
        {"status 1 after the copy was begun", progress + "output part\nexit 1\n", false,
         "Conversion failed"},
        {"status 0, no copy written", progress + "exit 0\n", false, "Conversion failed"},
        {"status 0, a copy", progress + "output no stills\nexit 0\n", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case so a copy left by the previous case cannot make a run look
        // good.
        std::filesystem::remove(output);
        const Removal run = run_removal(dir, c.script);
        EXPECT_EQ(run.result.outcome.ok, c.ok);
        EXPECT_EQ(run.result.outcome.reason, c.reason);
        // Even the case whose tool hangs leaves no process behind.
        EXPECT_TRUE(testing::child_processes().empty());
        if (!c.ok) {
            // A failed run never shows the file as finished.
            EXPECT_TRUE(run.sink.gauge1.empty() || run.sink.gauge1.back() != 100);
        }
    }
}

TEST(ProcessFile, FailureTextsInEchoedNamesAndTagsAreNoFailure)
{
    // Each name holds a failure text that also shows in the metadata, the output line and the
    // muxer's second-pass line. None of these may count as an error, since they only echo names
    // and tags.
    const char *names[] = {"No such file.mp4", "Conversion failed.mp4",
                           "Assertion x failed at y.c.mp4", "Error writing trailer.mp4"};
    const ScratchDir dir;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string input = "/in/" + std::string(name);
        const std::string output = dir.file(name);
        // Cleared so the copy checked is this run's own.
        std::filesystem::remove(output);
        const FakeScript script(
            dir, "err Input #0, mov,mp4, from '" + scripted(input)
                     + "':\\n  Metadata:\\n"
                       "    title           : "
                     + name
                     + "\\n    comment         : Conversion failed!\\n"
                       "                    : No such file\\n"
                       "Output #0, mp4, to '"
                     + scripted(output)
                     + "':\\n\n"
                       "err frame=1 size=0kB time=00:00:01.00 bitrate=N/A\\r\n"
                       "err [mp4 @ 0x1] Starting second pass: moving the moov atom to "
                     + scripted(output) + "\\n\noutput no stills\n");
        FixedInputs inputs;
        inputs.folder = dir.path();
        RecordingSink sink;
        const ProcessResult result
            = process_file(testing::fake_tool(), probed(input), inputs, sink, testing::no_pump);
        EXPECT_EQ(result.output, output);
        EXPECT_TRUE(result.outcome.ok) << result.outcome.reason;
    }
}

TEST(ProcessFile, AnOutputFolderRemovedWhileTheToolWritesIsAFailure)
{
    const ScratchDir dir;
    const std::string folder = dir.file("out");
    std::filesystem::create_directories(folder);
    // The tool writes nothing once its folder is gone, and still ends with status 0.
    const FakeScript script(dir, "err frame=1 size=0kB time=00:00:01.00 bitrate=N/A\\r\n"
                                 "sleep 200\noutput no stills\nexit 0\n");
    FixedInputs inputs;
    inputs.folder = folder;
    RecordingSink sink;
    // Runs on each pump, but removes the folder only after the first progress value, so the run
    // has begun before the folder vanishes.
    const MessagePump remove_folder = [&] {
        if (!sink.gauge1.empty())
            std::filesystem::remove_all(folder);
    };
    const ProcessResult result
        = process_file(testing::fake_tool(), probed("/in/clip.mp4"), inputs, sink, remove_folder);
    EXPECT_FALSE(std::filesystem::exists(result.output));
    EXPECT_FALSE(result.outcome.ok);
    // A missing copy after status 0 is reported as Conversion failed.
    EXPECT_EQ(result.outcome.reason, "Conversion failed");
}

TEST(ProcessFile, StopTerminatesTheToolAndIsNoFailure)
{
    const ScratchDir dir;
    const FakeScript script(dir, "err frame=1 size=0kB time=00:00:09.00 bitrate=N/A\\r\nhang\n");

    {
        SCOPED_TRACE("stop asked before the run");
        FixedInputs inputs;
        inputs.folder = dir.path();
        // A stop asked before the run gives a good outcome and reports no progress.
        inputs.stop = true;
        RecordingSink sink;
        const ProcessResult result = process_file(testing::fake_tool(), probed("/in/clip.mp4"),
                                                  inputs, sink, testing::no_pump);
        EXPECT_TRUE(result.outcome.ok);
        EXPECT_EQ(result.outcome.reason, "");
        EXPECT_TRUE(sink.gauge1.empty());
    }
    {
        SCOPED_TRACE("stop asked while the tool works");
        FixedInputs inputs;
        inputs.folder = dir.path();
        RecordingSink sink;
        // The sink is handed inputs so it can ask for the stop on a progress value. Only the first
        // value, 10% (9 s of 90 s), is recorded before the tool is ended.
        sink.stop_on_progress = &inputs;
        const ProcessResult result = process_file(testing::fake_tool(), probed("/in/clip.mp4"),
                                                  inputs, sink, testing::no_pump);
        EXPECT_TRUE(result.outcome.ok);
        EXPECT_EQ(result.outcome.reason, "");
        EXPECT_EQ(sink.gauge1, std::vector<int>{10});
    }
    // Neither stop leaves the hanging tool running.
    EXPECT_TRUE(testing::child_processes().empty());
}

} // namespace
} // namespace quelvane
