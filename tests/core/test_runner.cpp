// The tool runner against the fake tool: framing, end of run, stop, failures and clean-up.
#include "client/probe.h"
#include "client/process_file.h"
#include "client/run_client.h"
#include "client/text.h"
#include "startup/check_client.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quelvane {
namespace {

using testing::FakeScript;
using testing::ScratchDir;

// Keeps every chunk handed to the handler. all() joins them so tests can compare the full output
// while still checking each chunk's size.
struct Recorded {
    std::vector<std::string> chunks;
    std::string all() const
    {
        std::string text;
        for (const auto &chunk : chunks)
            text += chunk;
        return text;
    }
};

// A code base of 40 makes error codes read "04x". normal_end accepts any exit, so a run's result
// depends only on chunks, stops and start failures.
RunChoices plain_choices(int code_base = 40)
{
    RunChoices choices;
    choices.code_base = code_base;
    choices.pump = testing::no_pump;
    choices.normal_end = [](const platform::ChildExit &) { return Outcome::yes(); };
    return choices;
}

// Never returns a verdict, so the run goes on until the child ends.
ChunkHandler recorder(Recorded &seen)
{
    return [&seen](std::string_view chunk) -> std::optional<Outcome> {
        seen.chunks.emplace_back(chunk);
        return std::nullopt;
    };
}

// Letter i is 'A' + (i * 7 + i / 26) % 26: i = 0 gives 'A', i = 1 gives 'H', i = 26 gives 'B'. The
// test expects the fake tool's flood to print exactly this.
std::string flood_pattern(long total)
{
    std::string block;
    for (long i = 0; i < total; ++i)
        block += static_cast<char>('A' + (i * 7 + i / 26) % 26);
    return block;
}

TEST(Runner, DeliversEveryByteOnceInOrderInChunksOfAtMost512)
{
    const ScratchDir dir;
    // The sleeps separate the writes, so several reads take part. The 3,000,000-byte flood fills
    // many whole chunks.
    const FakeScript script(dir, "out head\\n\nsleep 30\nout x\nsleep 30\nflood 3000000\n"
                                 "sleep 30\nout tail\n");
    Recorded seen;
    const Outcome result = run_tool(testing::fake_tool(), {}, recorder(seen), plain_choices());

    EXPECT_TRUE(result.ok);
    // Comparing the joined text proves that no byte is lost, duplicated or reordered across
    // chunks.
    EXPECT_EQ(seen.all(), "head\nx" + flood_pattern(3000000) + "tail");
    for (const auto &chunk : seen.chunks) {
        ASSERT_LE(chunk.size(), kChunkSize);
        // An empty chunk would mean a handler call with nothing read.
        ASSERT_FALSE(chunk.empty());
    }
}

TEST(Runner, ZeroByteEndsTheChunksText)
{
    const ScratchDir dir;
    // The script's \0 becomes a zero byte; everything after it, "after" included, is not
    // delivered.
    const FakeScript script(dir, "out before\\0after\n");
    Recorded seen;
    run_tool(testing::fake_tool(), {}, recorder(seen), plain_choices());
    ASSERT_EQ(seen.chunks.size(), 1u);
    EXPECT_EQ(seen.chunks[0], "before");
}

TEST(Runner, SilentChildEndsOnTheCallersNormalEndRuleWithItsExit)
{
    const ScratchDir dir;
    struct Case {
        const char *script;
        platform::ChildExit::Kind kind;
        int code;
    };
    // Three ways a child ends without output: a normal exit 0, exit code 3, and a crash reported
    // as Signalled.
    const Case cases[] = {
        {"sleep 50\n", platform::ChildExit::Kind::Exited, 0},
        {"exit 3\n", platform::ChildExit::Kind::Exited, 3},
#ifdef _WIN32
        // An unhandled access violation: the exit code is the exception's status.
        {"crash\n", platform::ChildExit::Kind::Signalled, static_cast<int>(0xC0000005u)},
#else
        {"crash\n", platform::ChildExit::Kind::Signalled, SIGSEGV},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const FakeScript script(dir, c.script);
        std::optional<platform::ChildExit> how;
        RunChoices choices = plain_choices();
        // Capturing the exit here and returning "ended" proves that the run's result came from
        // normal_end.
        choices.normal_end = [&](const platform::ChildExit &exit) {
            how = exit;
            return Outcome::no("ended");
        };
        Recorded seen;
        const Outcome result = run_tool(testing::fake_tool(), {}, recorder(seen), choices);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, "ended");
        EXPECT_TRUE(seen.chunks.empty());
        ASSERT_TRUE(how);
        EXPECT_EQ(how->kind, c.kind);
        EXPECT_EQ(how->code, c.code);
    }
}

TEST(Runner, StopTestTerminatesTheChildBeforeAnythingIsRead)
{
    const ScratchDir dir;
    const FakeScript script(dir, "out early\nhang\n");
    int asked = 0;
    RunChoices choices = plain_choices();
    // Only the first ask answers yes, so the stop comes on the very first turn.
    choices.stop_test = [&] { return ++asked == 1; };
    choices.stopped = Outcome::yes();
    // The 100 ms wait leaves "early" in the pipe. An empty seen list then shows that the stop test
    // comes before any read.
    choices.start_action = [] { // the output is surely waiting
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    Recorded seen;

    const Outcome result = run_tool(testing::fake_tool(), {}, recorder(seen), choices);

    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.reason.empty());
    EXPECT_TRUE(seen.chunks.empty());
    // A child that hangs must have been terminated, not left running.
    EXPECT_TRUE(testing::child_processes().empty());
}

TEST(Runner, MissingOrUnstartableToolGivesTheStartCodeAndLeavesNoProcess)
{
    const ScratchDir dir;
    const std::string not_executable = dir.write("plain.txt", "not a program");
    // Three failures to start: a missing file, a file that is not a program, and a folder.
    for (const std::string &program : {dir.file("absent"), not_executable, dir.path()}) {
        SCOPED_TRACE(program);
        bool started = false;
        // Code base 10 plus the Start step gives "012".
        RunChoices choices = plain_choices(10);
        choices.start_action = [&] { started = true; };
        const int descriptors = testing::open_descriptors();
        // A null handler is enough, since nothing is read when the start fails.
        const Outcome result = run_tool(program, {}, nullptr, choices);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, "012");
        EXPECT_FALSE(started);
        EXPECT_TRUE(testing::child_processes().empty());
        // Whatever handles were opened for the failed start must be closed again.
        EXPECT_EQ(testing::open_descriptors(), descriptors);
    }
}

TEST(Runner, EachCallerNamesAMissingToolWithItsOwnStartCode)
{
    const ScratchDir dir;
    const std::string absent = dir.file("absent");
    Tffinfo info{"/in/clip.mp4", "00:01:30.00", "5120", "", "", {}};
    std::string accumulated = "kept";
    testing::FixedInputs inputs;
    inputs.folder = dir.path();
    testing::RecordingSink sink;
    // Each caller has its own decade: check_tool 0, probe_file 10, process_file 40. Each code ends
    // in 2, the Start step.
    const struct {
        const char *caller;
        std::function<Outcome()> run;
        const char *code;
    } cases[] = {
        {"check_tool", [&] { return check_tool(absent, testing::no_pump); }, "002"},
        {"probe_file",
         [&] { return probe_file(absent, "/in/a.mp4", info, accumulated, testing::no_pump); },
         "012"},
        {"process_file",
         [&] { return process_file(absent, info, inputs, sink, testing::no_pump).outcome; }, "042"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caller);
        const Outcome result = c.run();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, c.code);
    }
    // accumulated would change only if the probe's start action ran.
    EXPECT_EQ(accumulated, "kept"); // the probe's start action never ran
    EXPECT_TRUE(testing::child_processes().empty());
}

TEST(Runner, ExceptionsReachTheCallerOnlyAfterTheChildAndHandlesAreGone)
{
    const ScratchDir dir;
    const FakeScript script(dir, "out first\nhang\n");
    // The runtime keeps a few handles of its own once exceptions have been thrown (MinGW's):
    // they are not the run's.
    for (int i = 0; i < 3; ++i) {
        // Throwing a few times first lets the runtime's own handles exist before the baseline
        // count, so they are not mistaken for the run's.
        try {
            throw std::runtime_error("warm-up");
        } catch (const std::runtime_error &) {
        }
    }
    const int descriptors = testing::open_descriptors();

    enum class Thrower { Handler, Pump };
    // The exception is thrown once from the chunk handler and once from the pump, two different
    // points in the run's loop.
    for (Thrower where : {Thrower::Handler, Thrower::Pump}) {
        SCOPED_TRACE(static_cast<int>(where));
        RunChoices choices = plain_choices();
        const auto boom = [] { throw std::runtime_error("boom"); };
        if (where == Thrower::Pump)
            choices.pump = boom;
        const ChunkHandler handler = [&](std::string_view) -> std::optional<Outcome> {
            if (where == Thrower::Handler)
                boom();
            return std::nullopt;
        };
        EXPECT_THROW(run_tool(testing::fake_tool(), {}, handler, choices), std::runtime_error);
        // By the time the exception reaches the caller, the hanging child is gone and every handle
        // is closed.
        EXPECT_TRUE(testing::child_processes().empty());
        EXPECT_EQ(testing::open_descriptors(), descriptors);
    }
}

TEST(Runner, HandlerVerdictEndsTheRunAndTheChildWithIt)
{
    const ScratchDir dir;
    const FakeScript script(dir, "out Conversion failed!\nhang\n");
    // Returns a verdict on the first chunk containing "failed". The run must end with that reason
    // while the script would otherwise hang.
    const ChunkHandler handler = [](std::string_view chunk) -> std::optional<Outcome> {
        if (chunk.find("failed") != std::string_view::npos)
            return Outcome::no("Conversion failed");
        return std::nullopt;
    };
    const Outcome result = run_tool(testing::fake_tool(), {}, handler, plain_choices());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "Conversion failed");
    EXPECT_TRUE(testing::child_processes().empty());
}

// Once the child has ended, every byte it left in the pipe is read, in chunks, and a chunk's
// verdict ends the reading.
TEST(Runner, DrainReadsWhatWaitsAfterTheEnd)
{
    // 700 + 19 + 400 = 1119 bytes, which is read as chunks of 512, 512 and 95.
    const std::string left = std::string(700, 'a') + "Conversion failed!\n" + std::string(400, 'b');
    for (const bool verdict_on_second : {false, true}) {
        SCOPED_TRACE(verdict_on_second ? "a verdict on the second chunk" : "no verdict");
        // No child here: the bytes are written straight into a fresh pipe, standing for what a
        // finished tool left behind.
        auto pipe = platform::ToolPipe::create();
        ASSERT_TRUE(pipe);
        ASSERT_TRUE(testing::write_to_pipe(*pipe, left));
        std::string seen;
        int chunks = 0;
        const ChunkReader read_chunk = [&]() -> std::optional<Outcome> {
            char buffer[kChunkSize];
            const auto got = pipe->read(buffer, kChunkSize);
            if (!got)
                return Outcome::no("read");
            seen.append(buffer, *got);
            if (++chunks == 2 && verdict_on_second)
                return Outcome::no("verdict");
            return std::nullopt;
        };
        // drain_pipe returns the first chunk's verdict, or nothing once all is read. The "peek"
        // outcome is expected back in neither branch.
        const auto end = drain_pipe(*pipe, read_chunk, Outcome::no("peek"));
        if (verdict_on_second) {
            ASSERT_TRUE(end);
            EXPECT_EQ(end->reason, "verdict");
            // The verdict on the second chunk stops the reading at 2 * 512 = 1024 bytes; the last
            // 95 stay unread.
            EXPECT_EQ(seen, left.substr(0, 2 * kChunkSize));
        } else {
            EXPECT_FALSE(end);
            EXPECT_EQ(seen, left);
            EXPECT_EQ(chunks, 3);
        }
    }
}

// Through a real child: its last words, written as it exits, reach the handler.
TEST(Runner, TheToolsLastWordsBeforeItEndsReachTheHandler)
{
    const ScratchDir dir;
    const FakeScript script(dir, "out Conversion failed!\\n\nexit 1\n");
    // Fifty rounds give a race between the final write and the exit many chances to drop the last
    // words.
    for (int round = 0; round < 50; ++round) {
        Recorded seen;
        RunChoices choices = plain_choices();
        run_tool(testing::fake_tool(), {}, recorder(seen), choices);
        // ASSERT stops at the first lost output and names the round.
        ASSERT_EQ(seen.all(), "Conversion failed!\n") << "round " << round;
    }
}

TEST(Runner, StartActionRunsOnceBeforeTheFirstTurn)
{
    const ScratchDir dir;
    const FakeScript script(dir, "out x\n");
    std::vector<std::string> order;
    RunChoices choices = plain_choices();
    choices.start_action = [&] { order.push_back("start"); };
    // Each turn asks the stop test, so "turn" entries mark the turns. "start" must come first and
    // appear exactly once.
    choices.stop_test = [&] {
        order.push_back("turn");
        return false;
    };
    run_tool(testing::fake_tool(), {}, nullptr, choices);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "start");
    EXPECT_EQ(std::count(order.begin(), order.end(), "start"), 1);
}

#ifndef _WIN32
TEST(Runner, EachArgumentReachesTheToolWhole)
{
    const ScratchDir dir;
    const FakeScript script(dir, "exit 0\n");
    const std::string log = dir.file("calls.log");
    testing::set_environment("QUELVANE_FAKE_LOG", log);
    // Quotes, shell characters, a trailing backslash, a newline, an empty string and non-ASCII
    // text. Each must arrive as one argument, unchanged.
    const std::vector<std::string> hostile = {"-i",
                                              "a \"quoted\" name.mp4",
                                              "$HOME and `date`",
                                              "back\\slash\\",
                                              "new\nline",
                                              "-y",
                                              "; rm -rf /",
                                              "*.mp4",
                                              "",
                                              "ünïcödé.mkv"};
    // Here the tool receives the argument vector; the argument text " whatever" plays no part in
    // what it is given.
    run_tool(testing::fake_tool(), {hostile, " whatever"}, nullptr, plain_choices());
    // Unset so that later runs of the fake tool do not log.
    testing::unset_environment("QUELVANE_FAKE_LOG");

    const auto calls = testing::logged_calls(log);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], hostile);
}
#else
// Windows hands the tool one command line, which its C runtime splits into arguments.
TEST(Runner, TheArgumentTextIsTheToolsCommandLine)
{
    const ScratchDir dir;
    const FakeScript script(dir, "exit 0\n");
    const std::string log = dir.file("calls.log");
    testing::set_environment("QUELVANE_FAKE_LOG", log);
    // The quotes group the path with spaces, and the doubled space between -an and -y makes no
    // empty argument.
    const std::string text = " -i \"C:\\some dir\\a b.mp4\" -an  -y C:\\out\\NEW_a.mkv";
    // The vector {"ignored"} is not what the tool receives on this platform.
    run_tool(testing::fake_tool(), {{"ignored"}, text}, nullptr, plain_choices());
    testing::unset_environment("QUELVANE_FAKE_LOG");

    const auto calls = testing::logged_calls(log);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-i", "C:\\some dir\\a b.mp4", "-an", "-y",
                                                  "C:\\out\\NEW_a.mkv"}));
}
#endif

TEST(Runner, TheToolInheritsNothingButItsStandardStreams)
{
#ifndef __linux__
    GTEST_SKIP() << "reads /proc; Windows: ChildProcess.TheReadEndStaysWithTheProgram";
#endif
    const ScratchDir dir;
    // The fds script makes the fake tool print the descriptors it holds.
    const FakeScript script(dir, "fds\n");
#ifdef __linux__
    // A descriptor the program opened without close-on-exec, as a library may.
    const std::string kept_open = dir.write("opened by the program", "");
    // Opened without O_CLOEXEC, so only the runner's own handling can keep it out of the child.
    const int descriptor = ::open(kept_open.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
#endif
    Recorded seen;
    run_tool(testing::fake_tool(), {}, recorder(seen), plain_choices());
    // The fake tool's own script and folder listing may show; no pipe or file of ours may.
    EXPECT_FALSE(contains(seen.all(), "pipe:")) << seen.all();
    EXPECT_FALSE(contains(seen.all(), "opened by the program")) << seen.all();
#ifdef __linux__
    ::close(descriptor);
#endif
}

TEST(Runner, AHandleMovedOntoAnotherClosesTheOneItReplaces)
{
    const int descriptors = testing::open_descriptors();
    {
        auto first = platform::ToolPipe::create();
        auto second = platform::ToolPipe::create();
        ASSERT_TRUE(first && second);
        *first = std::move(*second);
        EXPECT_EQ(testing::open_descriptors(), descriptors + 2);
    }
    // After both handles are destroyed, the count is back at the baseline, so the moved-from
    // handle closes nothing twice and leaks nothing.
    EXPECT_EQ(testing::open_descriptors(), descriptors);
}

TEST(Runner, CommandLineTextIsThePathUnquotedFollowedByTheArgumentText)
{
    // The command line is the path followed by the argument text exactly as given, its leading
    // space included. The argument vector is kept separately and unchanged.
    const platform::Command command
        = make_command("/x/quelvanesvc/client", {{"-i", "a b.mp4"}, " -i \"a b.mp4\""});
    EXPECT_EQ(command.command_line, "/x/quelvanesvc/client -i \"a b.mp4\"");
    EXPECT_EQ(command.program, "/x/quelvanesvc/client");
    EXPECT_EQ(command.args, (std::vector<std::string>{"-i", "a b.mp4"}));
}

TEST(Runner, ErrorCodesNameTheCallersDecadeAndTheStep)
{
    // Three digits: the caller's base plus the step's number. Pipe is 1, Start 2, Peek 3 and Read
    // 4.
    EXPECT_EQ(error_code(0, RunStep::Pipe), "001");
    EXPECT_EQ(error_code(0, RunStep::Read), "004");
    EXPECT_EQ(error_code(10, RunStep::Start), "012");
    EXPECT_EQ(error_code(40, RunStep::Peek), "043");
}

TEST(Runner, ClientPathIsTheToolInsideTheSystemFolder)
{
    const std::string path = client_path();
#ifdef _WIN32
    // The Windows directory, as the environment also names it (Wine: C:\windows).
    const char *root = std::getenv("SystemRoot");
    ASSERT_NE(root, nullptr);
    std::string expected = std::string(root) + "\\quelvanesvc\\client.exe";
    // Compared case-insensitively, since SystemRoot's spelling can differ in case from the
    // returned path.
    const auto lower = [](std::string text) {
        for (char &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    EXPECT_EQ(lower(path), lower(expected));
#else
    EXPECT_EQ(path, std::string(QUELVANE_SYSTEM_DIR_FOR_TESTS) + "/quelvanesvc/client");
#endif
}

} // namespace
} // namespace quelvane
