// The probe and the removal run with a real FFmpeg (each release under test in turn), on small
// clips made here in each of the fourteen formats.
#include "client/probe.h"
#include "client/process_file.h"
#include "client/progress_line.h"
#include "client/text.h"
#include "client/tool_report.h"
#include "platform/paths.h"
#include "tests/support/media.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace quelvane {
namespace {

namespace fs = std::filesystem;
using testing::Facts;
using testing::FixedInputs;
using testing::kFfprobe;
using testing::make_clip;
using testing::probe_facts;
using testing::RecordingSink;
using testing::ScratchDir;

// What the output of each format must look like: the demuxer's name, the video codec the
// muxer picks by default, and for the QuickTime family the brand that tells them apart.
struct Format {
    const char *ext;
    const char *format_name;
    const char *codec;
    const char *brand;
};
const Format kFormats[] = {
    {"avi", "avi", "mpeg4", ""},
    {"mpg", "mpeg", "mpeg1video", ""},
    {"mpeg", "mpeg", "mpeg1video", ""},
    {"wmv", "asf", "msmpeg4v3", ""},
    {"mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "isom"},
    {"m4v", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "M4V "},
    {"flv", "flv", "flv1", ""},
    {"mkv", "matroska,webm", "h264", ""},
    {"webm", "matroska,webm", "vp9", ""},
    {"mov", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "qt  "},
    {"vob", "mpeg", "mpeg2video", ""},
    {"asf", "asf", "msmpeg4v3", ""},
    {"ts", "mpegts", "mpeg2video", ""},
    {"mts", "mpegts", "mpeg2video", ""},
};

// Looks up a format by exact, case-sensitive extension, so format_of("MP4") finds nothing. An
// unknown extension throws std::invalid_argument carrying that extension, which ends the test with
// an error instead of checking against a wrong row.
const Format &format_of(const std::string &ext)
{
    for (const Format &format : kFormats) {
        if (ext == format.ext)
            return format;
    }
    throw std::invalid_argument(ext);
}

// Reads the whole file in binary mode. A file that cannot be opened leaves the stream failed and
// gives an empty string, so a later comparison sees empty text rather than an exception.
std::string bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Frames of the copy that repeat the one before them.
int repeated_frames(const std::vector<std::string> &sums)
{
    // Pairs each checksum from the second onward with the one before it and adds one for each
    // equal pair. For {a,a,b,b,b} the pairs are (a,a), (b,a), (b,b), (b,b), which gives 3. The
    // std::min keeps the start at begin() for an empty vector, and for one element the range is
    // empty, so both give 0.
    return static_cast<int>(std::inner_product(sums.begin() + std::min<size_t>(1, sums.size()),
                                               sums.end(), sums.begin(), 0, std::plus<>(),
                                               std::equal_to<>()));
}

// One file through the batch's two steps.
struct Processed {
    // The probe's verdict; when it fails, result below stays default-constructed because
    // processing is skipped.
    Outcome probe;
    Tffinfo info;
    ProcessResult result;
    // Collects the gauge values and progress labels that process_file reports, which
    // expect_stills_removed and the progress test read back.
    RecordingSink sink;
};

// Runs the batch's two steps in order: probe_file fills info, then process_file works from that
// info. Both get testing::no_pump, and the probe's printed text in accumulated is dropped on
// return.
Processed probe_and_process(const std::string &input, const FixedInputs &inputs)
{
    Processed done;
    std::string accumulated;
    done.probe
        = probe_file(testing::tool_ffmpeg(), input, done.info, accumulated, testing::no_pump);
    // Set after the probe, so process_file always receives the input path in info, whatever the
    // probe wrote there.
    done.info.filename = input;
    // A failed probe stops here, so callers must check probe.ok before they trust result.
    if (done.probe.ok)
        done.result
            = process_file(testing::tool_ffmpeg(), done.info, inputs, done.sink, testing::no_pump);
    return done;
}

// The fixture shares one folder of generated clips across the whole suite, plus a fresh output
// folder for each test. The shared clips exist only when both the FFmpeg binary and ffprobe are
// present.
class RealFfmpeg : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaves clips_ null when either tool is missing, and SetUp reads that null as the signal
        // to skip every test.
        if (fs::exists(testing::tool_ffmpeg()) && fs::exists(kFfprobe))
            clips_ = new ScratchDir;
    }
    static void TearDownTestSuite()
    {
        delete clips_;
        clips_ = nullptr;
        // made_ holds paths inside the folder just deleted. Clearing it keeps a repeated run of
        // the suite in the same process from reusing files that are gone.
        made_.clear();
    }

    void SetUp() override
    {
        if (!clips_)
            GTEST_SKIP() << "Debian's ffmpeg is not installed (scripts/deps.sh installs it)";
    }

    // The clip in format `ext`, made on first use and shared by the suite's tests.
    static std::string clip(const std::string &ext)
    {
        // Memoizes by extension: the first request for "mp4" makes clip.mp4, and later requests
        // from any test return that same path. Tests that need to change or rename a clip copy it
        // first, so the shared file stays as made.
        const auto it = made_.find(ext);
        if (it != made_.end())
            return it->second;
        const std::string path = clips_->file("clip." + ext);
        make_clip(path);
        // Recorded only once make_clip has returned, so the map lists only clips whose creation
        // finished.
        made_.emplace(ext, path);
        return path;
    }

    // The processed file is a still-frame-free copy in the expected container, without audio.
    static void expect_stills_removed(const Processed &done, const std::string &expected_output,
                                      const Format &format)
    {
        // An ASSERT inside a void helper returns from the helper alone. The caller's loop goes on
        // to its next format with that format marked failed.
        ASSERT_TRUE(done.probe.ok) << done.probe.reason;
        EXPECT_FALSE(done.info.duration.empty());
        ASSERT_TRUE(done.result.outcome.ok) << done.result.outcome.reason;
        // Compared as exact strings, so the spelling of the expected path matters, for example
        // "in/./NEW_clip.mp4" against "in/NEW_clip.mp4".
        ASSERT_EQ(done.result.output, expected_output);
        const Facts in = probe_facts(done.info.filename);
        const Facts out = probe_facts(expected_output);
        const auto name = [](const std::string &path) {
            return platform::text_of(platform::fs_path(path).filename());
        };
        std::cout << "frames " << name(done.info.filename) << " -> " << name(expected_output)
                  << ": " << in.frames() << " -> " << out.frames() << '\n';
        EXPECT_GT(out.frames(), 0);
        // More than zero frames means the copy has content. Fewer than the input means frames were
        // dropped, which requires the generated clip to contain repeated frames.
        EXPECT_LT(out.frames(), in.frames());
        EXPECT_EQ(out["nb_streams"], "1"); // the video stream alone
        EXPECT_EQ(out["format_name"], format.format_name);
        EXPECT_EQ(out["codec_name"], format.codec);
        // An empty brand means the format needs no brand check; only the QuickTime rows set one.
        if (*format.brand) {
            EXPECT_EQ(out["major_brand"], format.brand);
        }
        // The gauge must have been reported at least once and end at 100, so the run's progress
        // reached completion.
        ASSERT_FALSE(done.sink.gauge1.empty());
        EXPECT_EQ(done.sink.gauge1.back(), 100);
        EXPECT_FALSE(done.sink.labels.empty());
    }

    // Not static, so each test gets its own output folder, unlike the shared clips.
    ScratchDir out_;

private:
    // Static inline members, shared by every test of the suite and set up and torn down with it.
    static inline ScratchDir *clips_ = nullptr;
    static inline std::map<std::string, std::string> made_;
};

TEST_F(RealFfmpeg, EveryFormatProbesAndLosesItsStillsInItsOwnContainer)
{
    for (const Format &format : kFormats) {
        SCOPED_TRACE(format.ext);
        FixedInputs inputs;
        // The output folder differs from the clip's own folder, so the copy keeps the input's
        // name, clip.<ext>, with no prefix.
        inputs.folder = out_.path();
        const Processed done = probe_and_process(clip(format.ext), inputs);
        expect_stills_removed(done, out_.file(std::string("clip.") + format.ext), format);
    }
}

// Every format to MP4 and MP4 to every format.
TEST_F(RealFfmpeg, FormatChangeToAndFromMp4)
{
    for (const Format &format : kFormats) {
        // MP4 is the hub of this test, so MP4 to MP4 is left to the previous test. The 13 other
        // formats each run in both directions, 26 runs in all.
        if (std::string(format.ext) == "mp4")
            continue;
        for (const bool to_mp4 : {false, true}) {
            // With to_mp4 false the run goes from MP4 to the row's format; with true it goes from
            // the row's format to MP4.
            const Format &from = to_mp4 ? format : format_of("mp4");
            const Format &to = to_mp4 ? format_of("mp4") : format;
            SCOPED_TRACE(std::string(from.ext) + " to " + to.ext);
            // A fresh folder for each direction, so the two copies of one row never share an
            // output folder.
            const ScratchDir out;
            FixedInputs inputs;
            inputs.folder = out.path();
            inputs.convert = true;
            // The target is given as a pattern on the upper-cased extension, for example "*.AVI"
            // for avi.
            inputs.format = "*." + to_upper(to.ext);
            const Processed done = probe_and_process(clip(from.ext), inputs);
            expect_stills_removed(done, out.file(std::string("clip.") + to.ext), to);
        }
    }
}

// Each frame the filter keeps, once, at the input's rate and in the quality the encoder gives
// at that rate. Without the input's rate some releases let the encoder fall back to 25 frames
// a second: moving frames dropped, stills put back, or the target refusing the rate.
TEST_F(RealFfmpeg, KeepsEachMovingFrameOnceAtTheInputsRate)
{
    using testing::Timing;
    struct Case {
        const char *rate;
        Timing timing;
        const char *target; // the format to change to, "" for MP4's own
        // PSNR is compared per case because each target codec gives its own quality at the same
        // rate.
        double psnr_floor; // dB, a few below what Debian 12's FFmpeg gives
    };
    const Case cases[] = {
        {"15", Timing::constant, "", 38},     {"24000/1001", Timing::constant, "", 38},
        {"25", Timing::constant, "", 38},     {"30000/1001", Timing::constant, "", 38},
        {"30", Timing::constant, "", 38},     {"50", Timing::constant, "", 38},
        {"60", Timing::constant, "", 38},     {"30", Timing::variable, "", 38},
        {"30", Timing::constant, "avi", 45},  {"30", Timing::constant, "mpg", 46},
        {"30", Timing::constant, "mpeg", 46}, {"30", Timing::constant, "wmv", 44},
        {"30", Timing::constant, "m4v", 40},  {"30", Timing::constant, "flv", 45},
        {"30", Timing::constant, "mkv", 40},  {"30", Timing::constant, "webm", 41},
        {"30", Timing::constant, "mov", 40},  {"30", Timing::constant, "vob", 46},
        {"30", Timing::constant, "asf", 44},  {"30", Timing::constant, "ts", 46},
        {"30", Timing::constant, "mts", 46},
    };
    const ScratchDir work;
    // Maps clip names to paths, so each rate and timing is made once. For example, 30.mp4 serves
    // every row that converts constant 30 frames a second to another format.
    std::map<std::string, std::string> made;
    int row = 0;
    for (const Case &c : cases) {
        const bool variable = c.timing == Timing::variable;
        const std::string name = std::string(c.rate) + (variable ? " variable" : "") + " fps to "
                                 + (*c.target ? c.target : "mp4");
        SCOPED_TRACE(testing::tool_release() + ": " + name);
        // Builds the clip's file name from rate and timing: "30" variable gives "30v.mp4", and
        // "30000/1001" becomes "30000_1001.mp4" once the slash is replaced, since a slash would be
        // read as a folder.
        std::string input_name = std::string(c.rate) + (variable ? "v" : "") + ".mp4";
        std::replace(input_name.begin(), input_name.end(), '/', '_');
        // operator[] inserts an empty string for a new name, and an empty path is how the next
        // line knows the clip still has to be made.
        std::string &input = made[input_name];
        if (input.empty()) {
            input = work.file(input_name);
            ASSERT_NO_FATAL_FAILURE(make_clip(input, c.rate, c.timing));
        }
        FixedInputs inputs;
        // Each row writes into its own numbered folder, out0, out1 and so on, since every row's
        // copy has the same file name.
        inputs.folder = work.file("out" + std::to_string(row++));
        fs::create_directories(inputs.folder);
        // Conversion is requested only for rows with a target; the rows with "" keep MP4.
        inputs.convert = *c.target != '\0';
        inputs.format = "*." + to_upper(c.target);
        const Processed done = probe_and_process(input, inputs);
        ASSERT_TRUE(done.probe.ok) << done.probe.reason;
        ASSERT_TRUE(done.result.outcome.ok) << done.result.outcome.reason;

        // The reference count: how many frames FFmpeg's mpdecimate filter keeps from the same
        // input.
        const int kept = testing::frames_kept_by_mpdecimate(testing::tool_ffmpeg(), input);
        const std::vector<std::string> sums = testing::frame_checksums(done.result.output);
        const int repeats = repeated_frames(sums);
        const Facts in = probe_facts(input);
        const Facts out = probe_facts(done.result.output);
        const double psnr = testing::mean_psnr_of_kept_frames(done.result.output, input);
        std::cout << testing::tool_release() << " " << name << ": " << sums.size() << " frames of "
                  << kept << " kept, " << repeats << " repeated, " << out["avg_frame_rate"]
                  << " fps, " << psnr << " dB\n";
        // The copy's frame count may differ from the reference by at most one frame.
        EXPECT_NEAR(static_cast<double>(sums.size()), kept, 1);
        EXPECT_EQ(repeats, 0);
        // The copy's average rate must be within 1% of the input's rate. For 30000/1001 (about
        // 29.97) that allows about 0.30 either way.
        EXPECT_NEAR(testing::rate_value(out["avg_frame_rate"]),
                    testing::rate_value(in["r_frame_rate"]),
                    testing::rate_value(in["r_frame_rate"]) / 100)
            << out["avg_frame_rate"] << " against " << in["r_frame_rate"];
        EXPECT_EQ(out["nb_streams"], "1");
        EXPECT_GE(psnr, c.psnr_floor);
    }
}

// A recording that is mostly still is cheap on average, and its moving frames, all the copy
// keeps, are the costly ones: the copy in its own format must keep the text legible, as the
// copy in another format does.
TEST_F(RealFfmpeg, AMostlyStillScreenKeepsItsTextInItsOwnFormat)
{
#ifdef QUELVANE_CLIP_FFMPEG
    // Compiled in only where QUELVANE_CLIP_FFMPEG is defined; there the whole test skips.
    GTEST_SKIP() << "the screen clip needs drawtext, which FFmpeg for Windows is built without";
#endif
    struct Case {
        const char *ext;
        const char *other; // the format of the changed copy it is measured against
        double psnr_floor; // dB; a target bitrate of the input's average gave 21 to 44
    };
    const Case cases[] = {{"mp4", "mkv", 40}, {"mkv", "mp4", 40}, {"webm", "mkv", 47}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::tool_release() + ": " + c.ext);
        const ScratchDir work;
        const std::string input = work.file(std::string("screen.") + c.ext);
        ASSERT_NO_FATAL_FAILURE(testing::make_screen_clip(input));
        // Index 0 holds the same-format copy and index 1 the converted copy, indexed by the bool
        // convert.
        double psnr[2] = {};
        for (const bool convert : {false, true}) {
            FixedInputs inputs;
            // Separate folders "same" and "changed" keep the two runs' outputs apart.
            inputs.folder = work.file(convert ? "changed" : "same");
            fs::create_directories(inputs.folder);
            inputs.convert = convert;
            inputs.format = "*." + to_upper(c.other);
            const Processed done = probe_and_process(input, inputs);
            ASSERT_TRUE(done.result.outcome.ok) << done.result.outcome.reason;
            psnr[convert] = testing::mean_psnr_of_kept_frames(done.result.output, input);
            std::cout << testing::tool_release() << " screen." << c.ext << " -> "
                      << fs::path(done.result.output).filename().string() << ": "
                      << fs::file_size(done.result.output) << " bytes, " << psnr[convert]
                      << " dB\n";
        }
        EXPECT_GE(psnr[0], c.psnr_floor);
        // The same-format copy may be at most 1 dB below the converted one. For example, with the
        // converted copy at 45 dB the own-format copy must reach 44.
        EXPECT_GE(psnr[0], psnr[1] - 1);
    }
}

// A car recorder's two cameras: the copy is of the track the tool encodes, every moving frame of
// it at its own rate, whichever track the description lists last.
TEST_F(RealFfmpeg, TwoVideoTracksGiveTheEncodedTracksFramesAtItsRate)
{
    struct Case {
        const char *name;
        testing::TwoTracks tracks;
        const char *width; // of the track encoded
        const char *rate;
    };
    // The second and third rows differ only in the last field of the tracks, which the row names
    // call the default flags. The expected width and rate then switch from the smaller first track
    // to the larger second one.
    const Case cases[] = {
        {"larger first", {"320x240", "30", "160x120", "15", false}, "320", "30"},
        {"larger second, the first the default",
         {"160x120", "15", "320x240", "30", false},
         "160",
         "15"},
        {"larger second, both default", {"160x120", "15", "320x240", "30", true}, "320", "30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::tool_release() + ": " + c.name);
        const ScratchDir work;
        const std::string input = work.file("car.mp4");
        ASSERT_NO_FATAL_FAILURE(testing::make_two_track_clip(input, c.tracks));
        FixedInputs inputs;
        inputs.folder = work.file("out");
        fs::create_directories(inputs.folder);
        const Processed done = probe_and_process(input, inputs);
        ASSERT_TRUE(done.result.outcome.ok) << done.result.outcome.reason;

        const int kept = testing::frames_kept_by_mpdecimate(testing::tool_ffmpeg(), input);
        const std::vector<std::string> sums = testing::frame_checksums(done.result.output);
        const Facts out = probe_facts(done.result.output);
        std::cout << testing::tool_release() << " " << c.name << ": " << sums.size()
                  << " frames of " << kept << " kept, " << out["width"] << " wide, "
                  << out["avg_frame_rate"] << " fps\n";
        // The tolerances match the single-track rate test: one frame on the count and 1% on the
        // rate, measured here against the encoded track's rate.
        EXPECT_NEAR(static_cast<double>(sums.size()), kept, 1);
        EXPECT_EQ(repeated_frames(sums), 0);
        EXPECT_EQ(out["width"], c.width);
        EXPECT_NEAR(testing::rate_value(out["avg_frame_rate"]), testing::rate_value(c.rate),
                    testing::rate_value(c.rate) / 100);
    }
}

// On a long file that is mostly still the copy is short: the clock and the gauge must follow
// how far the input has been read, not how long the copy has grown.
TEST_F(RealFfmpeg, ProgressFollowsTheInputOnAMostlyStillFile)
{
#ifdef QUELVANE_CLIP_FFMPEG
    GTEST_SKIP() << "the screen clip needs drawtext, which FFmpeg for Windows is built without";
#endif
    const ScratchDir work;
    const std::string input = work.file("lecture.mp4");
    // Ten minutes at 10 frames a second with a new page each minute: a long input whose copy keeps
    // few frames, so a clock driven by the copy's length would lag far behind.
    ASSERT_NO_FATAL_FAILURE(testing::make_screen_clip(
        input, {.size = "320x180", .rate = "10", .seconds = 600, .page_seconds = 60}));
    FixedInputs inputs;
    inputs.folder = work.file("out");
    fs::create_directories(inputs.folder);
    const Processed done = probe_and_process(input, inputs);
    ASSERT_TRUE(done.result.outcome.ok) << done.result.outcome.reason;
    ASSERT_FALSE(done.sink.labels.empty());

    std::vector<double> positions;
    for (const std::string &label : done.sink.labels) {
        // Removes an 8-character prefix and a 7-character suffix from each label and reads the
        // rest as a clock. For a 30-character label that is the 15 characters starting at index 8.
        const auto clock = clock_to_seconds(label.substr(8, label.size() - 8 - 7));
        ASSERT_TRUE(clock.has_value()) << label;
        positions.push_back(clock->seconds);
    }
    std::cout << testing::tool_release() << " lecture: " << positions.size()
              << " progress lines, the last at " << done.sink.labels.back() << ", the copy "
              << probe_facts(done.result.output).frames() << " frames\n";
    // Both the clock positions and the gauge values must never go backwards.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(std::is_sorted(done.sink.gauge1.begin(), done.sink.gauge1.end()));
    // The last position must lie within half a second of the input's 600 seconds, not at the
    // copy's shorter length.
    EXPECT_NEAR(positions.back(), 600, 0.5);
}

#ifndef _WIN32
// Each row points the output at a folder where the plain output name would reach an input of the
// batch. The expected path then gets a NEW_ prefix, keeping the folder's spelling verbatim.
TEST_F(RealFfmpeg, NeverWritesOntoAFileOfTheBatch)
{
    struct Case {
        const char *name;
        const char *folder; // relative to the work folder
        bool convert;
        const char *expected; // relative to the work folder
    };
    const Case cases[] = {
        {"own folder", "in", false, "in/NEW_clip.mp4"},
        {"own folder spelled with ./", "in/.", false, "in/./NEW_clip.mp4"},
        {"own folder through a symbolic link", "in-link", false, "in-link/NEW_clip.mp4"},
        {"symbolic link with the output's name", "symlinked", false, "symlinked/NEW_clip.mp4"},
        {"hard link with the output's name", "hardlinked", false, "hardlinked/NEW_clip.mp4"},
        {"another input of the batch", "in", true, "in/NEW_clip.avi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir work;
        fs::create_directories(work.file("in"));
        const std::string source = work.file("in/clip.mp4");
        const std::string other_input = work.file("in/clip.avi");
        fs::copy_file(clip("mp4"), source);
        fs::copy_file(clip("avi"), other_input);
        // in-link is a folder link to in, so writing through it writes into the input's own
        // folder.
        fs::create_directory_symlink(work.file("in"), work.file("in-link"));
        fs::create_directories(work.file("symlinked"));
        // symlinked/clip.mp4 is a link to the source, so a copy written under the plain name would
        // go through the link onto the source.
        fs::create_symlink(source, work.file("symlinked/clip.mp4"));
        fs::create_directories(work.file("hardlinked"));
        // A hard link shares the source's data, so writing to hardlinked/clip.mp4 would change the
        // source too.
        fs::create_hard_link(source, work.file("hardlinked/clip.mp4"));
        // Bytes are taken before the run, so the checks after it show that neither input was
        // touched.
        const std::string source_bytes = bytes_of(source);
        const std::string other_bytes = bytes_of(other_input);

        FixedInputs inputs;
        inputs.folder = work.file(c.folder);
        inputs.convert = c.convert;
        inputs.format = "*.AVI";
        // Lists both inputs of the batch. In the converting row, in/clip.avi is taken, so the copy
        // must be in/NEW_clip.avi.
        inputs.taken = {source, other_input};
        const Processed done = probe_and_process(source, inputs);
        expect_stills_removed(done, work.file(c.expected), format_of(c.convert ? "avi" : "mp4"));
        EXPECT_EQ(bytes_of(source), source_bytes);
        EXPECT_EQ(bytes_of(other_input), other_bytes);
    }
}
#elif defined(QUELVANE_TEST_DRIVE)
// Windows' own spellings of an output folder, with FFmpeg for Windows writing there: the
// input's own folder in other letter case, which is the same folder, and a drive's root.
TEST_F(RealFfmpeg, NeverWritesOntoItsInputWhateverTheFoldersSpelling)
{
    const ScratchDir work;
    const std::string source = work.file("clip.mp4");
    fs::copy_file(clip("mp4"), source);
    const std::string source_bytes = bytes_of(source);
    // On Windows folder names ignore letter case, so the upper-cased work path names the input's
    // own folder and the copy needs the NEW_ prefix.
    const std::string shouted = to_upper(work.path());
    const std::string drive = testing::test_drive_root();
    const std::string on_drive = testing::test_drive_folder() + "/clip.mp4";
    // Removes any copy left from an earlier run, so the existence check at the end shows this run
    // wrote it.
    fs::remove(on_drive);
    struct Case {
        const char *name;
        std::string folder;
        std::string expected;
    };
    const Case cases[] = {
        {"the input's folder in other letter case", shouted, shouted + "\\NEW_clip.mp4"},
        {"a drive's root", drive, drive + "clip.mp4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixedInputs inputs;
        inputs.folder = c.folder;
        const Processed done = probe_and_process(source, inputs);
        expect_stills_removed(done, c.expected, format_of("mp4"));
        EXPECT_EQ(bytes_of(source), source_bytes);
    }
    // The upper-case case's copy must appear in the work folder, confirming it is the same folder.
    EXPECT_TRUE(fs::exists(work.file("NEW_clip.mp4")));
    EXPECT_TRUE(fs::exists(on_drive));
    fs::remove(on_drive);
}
#endif

// The program ended by force mid-run (End task, kill -9, a crash) runs none of its clean-up:
// the system must end the tool with it, or the hidden tool writes on.
TEST_F(RealFfmpeg, TheToolStopsWritingWhenTheProgramIsKilledByForce)
{
    // The tool's test-pattern input never ends on its own, so only the forced end of the program
    // stops it.
    const std::string copy = out_.file("endless.avi");
    const auto size_of_copy = [&] {
        std::error_code error;
        const auto size = fs::file_size(platform::fs_path(copy), error);
        // A missing file or any error counts as size 0, so the wait loop treats a copy not yet
        // created as not yet written.
        return error ? 0 : size;
    };
    testing::ToolStarter program({testing::tool_ffmpeg(), "-f", "lavfi", "-i",
                                  "testsrc2=size=640x360:rate=25", "-c:v", "mpeg4", "-y", copy});
    ASSERT_GT(program.tool_id(), 0);
    // Polls every 20 ms for up to 20 seconds until the first bytes appear.
    for (int waited = 0; size_of_copy() == 0 && waited < 20000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(size_of_copy(), 0u) << "the tool never began writing";

    program.kill_by_force();
    EXPECT_TRUE(program.tool_ends_within(5000));
    // The size is taken once the tool has ended; the same size 500 ms later shows that nothing
    // wrote further.
    const auto size = size_of_copy();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(size_of_copy(), size);
}

TEST_F(RealFfmpeg, FailuresGiveTheirReasons)
{
    const std::string text_file = out_.write("x.mp4", "not a video\n");
    {
        SCOPED_TRACE("text file named x.mp4");
        Tffinfo info;
        std::string accumulated;
        const Outcome probe
            = probe_file(testing::tool_ffmpeg(), text_file, info, accumulated, testing::no_pump);
        EXPECT_FALSE(probe.ok);
        // The tool's own line; its wording around the library's error text differs by release.
        EXPECT_TRUE(probe.reason.ends_with("Invalid data found when processing input"))
            << probe.reason;
    }

    const std::string slow = out_.file("slow.mp4");
    // A 15 frames a second clip, which the MPG row turns into a conversion failure.
    make_clip(slow, "15");
    struct Case {
        const char *name;
        std::string input;
        std::string folder;
        const char *format;
        std::string reason;
    };
    const Case cases[] = {
        {"missing input", out_.file("none.mp4"), out_.path(), "*.AVI", "No such file"},
        {"missing output folder", clip("mp4"), out_.file("no/such/folder"), "*.AVI",
         std::string("/such/folder") + platform::path_separator()
             + "clip.avi: No such file or directory"},
        {"15 frames a second to MPG", slow, out_.path(), "*.MPG", "Conversion failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixedInputs inputs;
        inputs.folder = c.folder;
        inputs.convert = true;
        inputs.format = c.format;
        RecordingSink sink;
        // What the batch knows of the input: the frame rate decides MPEG-1's verdict.
        Tffinfo info{c.input, "00:00:02.00", "", "", "", {}};
        std::string accumulated;
        if (fs::exists(c.input))
            probe_file(testing::tool_ffmpeg(), c.input, info, accumulated, testing::no_pump);
        const ProcessResult result
            = process_file(testing::tool_ffmpeg(), info, inputs, sink, testing::no_pump);
        EXPECT_FALSE(result.outcome.ok);
        // A line of the tool's own keeps its words; only their ending is the same everywhere.
        if (c.reason.starts_with("/"))
            EXPECT_TRUE(result.outcome.reason.ends_with(c.reason)) << result.outcome.reason;
        else
            EXPECT_EQ(result.outcome.reason, c.reason);
    }
}

TEST_F(RealFfmpeg, NamesThatNeedCareOnACommandLine)
{
    // Double blanks, shell expansions and a leading dash, which could be misread if the name were
    // split or passed through a shell.
    std::vector<const char *> names = {
        "with  blanks .mp4",
        "cost $HOME $(date) `id`.mp4",
        "-i leading dash.mp4",
    };
    // Split into separate literals so each hex escape ends where intended: a following letter such
    // as 'a', 'c' or 'd' would otherwise be read as part of the escape.
    names.push_back("\xC4\x8D"
                    "aj \xC3\xBCn\xC3\xAF"
                    "c\xC3\xB6"
                    "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.mp4");
#ifndef _WIN32
    // Names Windows cannot have.
    names.insert(names.end(), {"it's \"quoted\".mp4", "caf\xE9 no valid text.mp4"});
#endif
    const ScratchDir in;
    // The output folder's own name also holds a dollar sign and quotes.
    const std::string folder = out_.file("out $dir 'x'");
    fs::create_directories(folder);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string input = in.file(name);
        fs::copy_file(clip("mp4"), platform::fs_path(input));
        FixedInputs inputs;
        inputs.folder = folder;
        const Processed done = probe_and_process(input, inputs);
        // The folder differs from the input's, so the copy keeps the input's exact name.
        expect_stills_removed(done, folder + platform::path_separator() + name, format_of("mp4"));
    }
}

#ifndef _WIN32
TEST_F(RealFfmpeg, AFullDiskIsAFailureWhateverTheToolsStatus)
{
    // The copy's size in a roomy folder, then a disk a page short of it: the tool fails while
    // it writes the data or the file's end, which it may not count as a failure itself.
    FixedInputs roomy;
    roomy.folder = out_.path();
    const Processed first = probe_and_process(clip("mp4"), roomy);
    ASSERT_TRUE(first.result.outcome.ok) << first.result.outcome.reason;
    const std::uintmax_t size = fs::file_size(first.result.output);
    const std::uintmax_t page = 4096;
    // Rounds size - 1 down to whole 4096-byte pages, so the disk is always smaller than the copy.
    // For size 10000 this gives 8192; for a size of 4096 or less it gives 0, which the next
    // assertion rejects.
    const std::uintmax_t room = (size - 1) / page * page;
    ASSERT_GT(room, 0u);

    const std::string source_bytes = bytes_of(clip("mp4"));
    // A small disk of exactly room bytes mounted at the tiny folder.
    const testing::TinyDisk disk(out_.file("tiny"), room);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root: the full disk is not tried";
    FixedInputs inputs;
    inputs.folder = out_.file("tiny");
    const Processed done = probe_and_process(clip("mp4"), inputs);
    EXPECT_TRUE(done.probe.ok);
    EXPECT_FALSE(done.result.outcome.ok);
    // The disk-full failure must be reported as this fixed text, whatever status the tool ends
    // with.
    EXPECT_EQ(done.result.outcome.reason, "Conversion failed");
    EXPECT_EQ(bytes_of(clip("mp4")), source_bytes);
    EXPECT_TRUE(testing::child_processes().empty());
}

TEST_F(RealFfmpeg, FailuresNameTheToolsOwnReason)
{
    // Each reason is the tool's line; only the system's or the library's words at its end, or
    // a phrase every release uses, are checked, since the releases word the rest differently.
    const std::string audio = out_.file("tone.mp4");
    ASSERT_NO_FATAL_FAILURE(testing::make_tone(audio));
    // 250 characters plus ".mp4" is 254, and the copy goes into the same folder, so "NEW_" makes
    // 258, above the usual 255-byte limit for a file name.
    const std::string long_name = out_.file(std::string(250, 'n') + ".mp4");
    fs::copy_file(clip("mp4"), long_name);
    const testing::TinyDisk read_only(out_.file("ro"), 65536);
    // On a mounted disk the folder becomes read-only through a remount. Otherwise the owner keeps
    // only read and execute rights, so writing fails with a different error, which the third
    // case's expected words follow.
    if (read_only.mounted())
        ::mount(nullptr, out_.file("ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    else
        fs::permissions(out_.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);

    struct Case {
        const char *name;
        std::string input;
        std::string folder;
        std::vector<std::string> words; // the reason holds each
    };
    const Case cases[] = {
        {"an input without video", audio, out_.file("out"), {"does not contain any stream"}},
        {"a name too long once NEW_ goes before it",
         long_name,
         out_.path(),
         {"NEW_nnn", "File name too long"}},
        {"a folder that cannot be written",
         clip("mp4"),
         out_.file("ro"),
         {"clip.mp4: ", read_only.mounted() ? "Read-only file system" : "Permission denied"}},
    };
    fs::create_directories(out_.file("out"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixedInputs inputs;
        inputs.folder = c.folder;
        // The input is listed as taken, so an output in its own folder gets the NEW_ prefix.
        inputs.taken = {c.input};
        const Processed done = probe_and_process(c.input, inputs);
        ASSERT_TRUE(done.probe.ok) << done.probe.reason;
        EXPECT_FALSE(done.result.outcome.ok);
        for (const std::string &word : c.words)
            EXPECT_TRUE(contains(done.result.outcome.reason, word)) << done.result.outcome.reason;
        // However long the tool's line, the reason kept must stay within kMaxReason.
        EXPECT_LE(done.result.outcome.reason.size(), kMaxReason);
    }

    const std::string zero = out_.write("zero.mp4", "");
    // A folder named like a video, so probing it fails with a folder error rather than a
    // missing-file one.
    fs::create_directories(out_.file("folder.mp4"));
    const struct {
        const char *name;
        std::string input;
        const char *ending;
    } probes[] = {
        {"an input deleted", out_.file("deleted.mp4"), "No such file or directory"},
        {"an input that is a folder", out_.file("folder.mp4"), "Is a directory"},
        {"an input cut to zero bytes", zero, "Invalid data found when processing input"},
    };
    for (const auto &p : probes) {
        SCOPED_TRACE(p.name);
        Tffinfo info;
        std::string accumulated;
        const Outcome probe
            = probe_file(testing::tool_ffmpeg(), p.input, info, accumulated, testing::no_pump);
        EXPECT_FALSE(probe.ok);
        EXPECT_TRUE(probe.reason.ends_with(p.ending)) << probe.reason;
    }
    EXPECT_TRUE(testing::child_processes().empty());
}
#endif

// Failure phrases that appear inside file names or tags must not be read as failures of the run.
TEST_F(RealFfmpeg, FailureTextsInNamesAndTagsAreNoFailure)
{
    const ScratchDir in;
    std::vector<std::string> inputs_made;
    for (const char *name :
         {"No such file.mp4", "Conversion failed.mp4", "Assertion x failed at y.c.mp4"}) {
        inputs_made.push_back(in.file(name));
        fs::copy_file(clip("mp4"), inputs_made.back());
    }
    // A clip whose tags hold the texts, as the description shows them.
    const std::string tagged = in.file("tagged.mkv");
    // Stream copy of the shared mkv clip with a title and a two-line comment holding the phrases,
    // so they appear in the tool's description of the input.
    ASSERT_TRUE(testing::run_program(testing::kFfmpeg,
                                     {"-loglevel", "error", "-i", clip("mkv"), "-c", "copy",
                                      "-metadata", "title=No such file", "-metadata",
                                      "comment=Assertion x failed at y.c:1\nConversion failed!",
                                      "-y", tagged})
                    .clean);
    inputs_made.push_back(tagged);

    for (const std::string &input : inputs_made) {
        SCOPED_TRACE(input);
        const std::string before = bytes_of(input);
        FixedInputs inputs;
        inputs.folder = out_.path();
        const Processed done = probe_and_process(input, inputs);
        // The extension without its dot, "mp4" or "mkv", selects the row to check the copy
        // against.
        const std::string ext = fs::path(input).extension().string().substr(1);
        // The copy keeps the input's file name because out_ is not the input's folder.
        expect_stills_removed(done, out_.file(fs::path(input).filename().string()), format_of(ext));
        EXPECT_EQ(bytes_of(input), before);
    }
}

} // namespace
} // namespace quelvane
