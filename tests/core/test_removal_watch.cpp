// The removal run's verdict as a table: the tool's output in chunks, how it ended, and whether
// it left a copy with content.
#include "client/removal_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelvane {
namespace {

// Paths the watch is given as the run's input and output. Several cases expect a line that begins
// with one of these paths to become the whole reason.
const std::string kInput = "/in/clip.mp4";
const std::string kOutput = "/out/clip.mp4";
// A progress line ended by a carriage return, as the tool rewrites it in place. Where this is fed,
// status 0 and a written copy give ok unless a failure text also appears.
const std::string kProgress = "frame=1 size=0kB time=00:00:01.00 bitrate=N/A\r";
// Newer releases describe their outputs from several threads: another thread's line can land
// between a tag's name and its value, which then stands on a line of its own.
const std::string kOutputsDescribedInPieces
    = "Output #0, null, to 'pipe:':\n  Metadata:\n    title           : "
      "[libx264 @ 0x55d] using SAR=1/1\nNo such file\n"
      "    comment         : [libx264 @ 0x55d] profile High\nAssertion x failed at y.c:1\n"
      "Output #1, mp4, to '/out/clip.mp4':\n";

// One case's run: the chunks, fed in order, then how the tool ended. The paths are overridden only
// where a case puts failure texts into the file names themselves.
struct ToolRun {
    std::vector<std::string> chunks;
    bool clean = true; // ended with status 0
    bool written = true; // left a copy with content
    std::string input = kInput;
    std::string output = kOutput;
};

// Feeds the chunks in order and returns the first failure a chunk reports, without calling finish.
// The exit status and the written flag decide only when no chunk fails. A frame rate of 0 makes
// positions come from the clock.
Outcome verdict_of(const ToolRun &run, bool *ended_early = nullptr)
{
    RemovalWatch watch(run.input, run.output, 0);
    for (const std::string &chunk : run.chunks) {
        if (auto failure = watch.feed(chunk).failure) {
            if (ended_early)
                *ended_early = true;
            return *failure;
        }
    }
    // Reached only when every chunk was fed without a failure.
    return watch.finish(run.clean, run.written);
}

// Each expected reason is a fixed text ("Conversion failed", "No such file", "Assertion failed")
// or a whole line that starts with the input or output path. Where two failures compete, the first
// one found wins.
TEST(RemovalWatch, VerdictFromTheTextsTheEndAndTheOutput)
{
    // An ok case expects an empty reason, because the reason is compared exactly.
    struct Case {
        const char *name;
        ToolRun run;
        bool ok;
        std::string reason;
    };
    // The kOutputsDescribedInPieces cases check that failure texts sitting where a tag's value
    // would be are ignored while outputs are described. The same texts still decide once the tool
    // ends badly or prints them afterwards.
    const Case cases[] = {
        {"progress, status 0, a copy", {{kProgress, "video:37kB audio:0kB\n"}}, true, ""},
        {"no progress line", {{"Press [q] to stop\n"}, true, false}, false, "Conversion failed"},
        {"no progress line, status 1", {{}, false, false}, false, "Conversion failed"},
        {"no progress line, the tool's error line",
         {{"Output #0, mp4, to 'x':\n[out#0/mp4 @ 0x55d] Output file does not contain any "
           "stream\nError opening output files: Invalid argument\n"},
          false,
          false},
         false,
         "Output file does not contain any stream"},
        {"no progress line, the line that names the file",
         {{"  Stream #0:0: Audio: aac\n[mov @ 0x1] moov atom not found\n" + kInput
           + ": Invalid data found when processing input\n"},
          false,
          false},
         false,
         kInput + ": Invalid data found when processing input"},
        {"of two lines that name a file, the first",
         {{kInput + ": Invalid data found when processing input\n" + kOutput
           + ": Permission denied\n"},
          false,
          false},
         false,
         kInput + ": Invalid data found when processing input"},
        {"the output's folder is missing",
         {{kOutput + ": No such file or directory\n"}, false, false},
         false,
         kOutput + ": No such file or directory"},
        {"missing input split over two chunks",
         {{kInput + ": No su", "ch file or directory\n"}, false, false},
         false,
         "No such file"},
        {"assertion text", {{"Assertion failed\n"}}, false, "Assertion failed"},
        {"assertion report",
         {{"Assertion cur_size >= size failed at libavutil/fifo.c:270\n"}},
         false,
         "Assertion failed"},
        {"order of the texts on one line",
         {{"Conversion failed! No such file\n"}},
         false,
         "No such file"},
        {"of two failure lines in one chunk, the first",
         {{"Conversion failed!\nAssertion failed\n"}},
         false,
         "Conversion failed"},
        {"conversion failed written last",
         {{"frame=0 size=N/A time=N/A bitrate=N/A\r", "Conversion failed!\n"}, false},
         false,
         "Conversion failed"},
        {"a crash after the copy was begun",
         {{kProgress}, false, true},
         false,
         "Conversion failed"},
        {"status 1 after the copy was begun",
         {{kProgress}, false, true},
         false,
         "Conversion failed"},
        {"status 0, no copy with content", {{kProgress}, true, false}, false, "Conversion failed"},
        {"status 0, the trailer not written",
         {{kProgress, "Error writing trailer of x: No space left on device\n"}},
         false,
         "Conversion failed"},
        {"status 0, the file not closed",
         {{kProgress, "[out#0/mp4 @ 0x1] Error closing file: Disk quota exceeded\n"}},
         false,
         "Conversion failed"},
        {"a write failure in a chunk without its line's end",
         {{kProgress, "[out#0/mp4 @ 0x1] Error closing file: Disk quota exceeded"}},
         false,
         "Conversion failed"},
        {"a tag's value on its own line while outputs are described",
         {{kOutputsDescribedInPieces, kProgress}},
         true,
         ""},
        {"the same, and the tool fails after it",
         {{kOutputsDescribedInPieces, kProgress}, false},
         false,
         "No such file"},
        {"the same, and the tool dies before any progress",
         {{kOutputsDescribedInPieces}, false, false},
         false,
         "No such file"},
        {"a failure text after the outputs were described",
         {{kOutputsDescribedInPieces, kProgress, "Assertion x failed at y.c:2\n"}},
         false,
         "Assertion failed"},
        {"failure texts in echoed names and tags",
         {{"Input #0, mov,mp4, from '/in/No such file.mp4':\n  Metadata:\n"
           "    title           : Conversion failed\n"
           "    comment         : Assertion x failed at y.c:1\n"
           "Output #0, mp4, to '/out/Error writing trailer.mp4':\n",
           kProgress},
          true,
          true,
          "/in/No such file.mp4",
          "/out/Error writing trailer.mp4"},
         true,
         ""},
    };
    // SCOPED_TRACE adds the case's name to any failure, since every case shares the same two
    // checks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ended_early is not asked for here; the next test covers it.
        const Outcome outcome = verdict_of(c.run);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

TEST(RemovalWatch, AFailureTextEndsTheRunAtItsChunk)
{
    bool ended_early = false;
    // The run would otherwise be ok, with status 0 and a written copy. The trailing kProgress
    // chunk is never fed, because the failure in the second chunk returns first.
    const Outcome outcome
        = verdict_of({{kProgress, "Conversion failed!\n", kProgress}, true, true}, &ended_early);
    EXPECT_TRUE(ended_early);
    EXPECT_EQ(outcome.reason, "Conversion failed");
}

TEST(RemovalWatch, PositionsFromTheCountedFramesOrTheClock)
{
    // At rate 25 the position is the frame count divided by 25: frame=250 gives 10 seconds, even
    // though the same line says time=00:00:01.00.
    RemovalWatch counted(kInput, kOutput, 25);
    EXPECT_EQ(counted.feed("frame=  250 size=N/A time=00:00:01.00 bitrate=N/A\r").position->seconds,
              10);
    // A line without frame= or time= gives no position.
    EXPECT_FALSE(counted.feed("video:1kB\n").position);
    // Two lines in one read: the later; a line cut by the read's end: when it ends.
    EXPECT_EQ(counted
                  .feed("frame=  300 size=N/A time=N/A bitrate=N/A\rframe=  350 size=N/A "
                        "time=N/A bitrate=N/A\rframe=  40")
                  .position->seconds,
              14);
    // This completes the cut line "frame=  40" into frame=400, so 400 / 25 gives 16. The earlier
    // read gave 350 / 25 = 14 from its last whole line.
    EXPECT_EQ(counted.feed("0 size=N/A time=N/A bitrate=N/A\r").position->seconds, 16);

    // At rate 0 the time= field is used instead, so the same line gives 1 second.
    RemovalWatch clock(kInput, kOutput, 0);
    EXPECT_EQ(clock.feed("frame=  250 size=N/A time=00:00:01.00 bitrate=N/A\r").position->seconds,
              1);
}

} // namespace
} // namespace quelvane
