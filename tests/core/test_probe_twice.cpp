// The batch's probe of a file, tried once more after a failure, against the fake tool.
#include "client/probe_twice.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

namespace quelvane {
namespace {

using testing::FakeScript;
using testing::ScratchDir;

TEST(ProbeTwice, ASecondProbeOnlyAfterAFailureThatNoStopCaused)
{
    const std::string described = "err   Duration: 00:00:02.00, start: 0.000000\\n\n";
    const std::string unreadable = "err /in/a.mp4: Invalid data found when processing input\\n\n";
    struct Case {
        const char *name;
        std::string script;
        bool stop_on_output; // Cancel once the tool has printed something
        std::size_t probes;
        bool ok;
        const char *reason;
        const char *bitrate;
    };
    const Case cases[] = {
        {"good at once", "[probe]\n" + described, false, 1, true, "", ""},
        // The first probe's bitrate is not kept where the second found none.
        {"good the second time",
         "[probe 1]\nerr   Duration: N/A, start: 0.0, bitrate: 999 kb/s\\n\n[probe]\n" + described,
         false, 2, true, "", ""},
        {"bad twice: the second's reason",
         "[probe 1]\nerr   Duration: N/A, start: 0.0\\n\n[probe]\n" + unreadable, false, 2, false,
         "/in/a.mp4: Invalid data found when processing input", ""},
        {"stopped during the first", "[probe 1]\n" + unreadable + "hang\n[probe]\n" + described,
         true, 1, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder each: the fake tool counts its calls beside the script.
        const ScratchDir dir;
        const FakeScript script(dir, c.script);
        const std::string log = dir.file("calls.log");
        testing::set_environment("QUELVANE_FAKE_LOG", log);
        Tffinfo info;
        std::string accumulated;
        bool stop = false;
        const MessagePump pump = [&] { stop = c.stop_on_output && !accumulated.empty(); };
        const Outcome result = probe_twice(testing::fake_tool(), "/in/a.mp4", info, accumulated,
                                           pump, [&] { return stop; });
        testing::unset_environment("QUELVANE_FAKE_LOG");

        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(info.bitrate, c.bitrate);
        EXPECT_EQ(testing::logged_calls(log).size(), c.probes);
        // A second probe would have emptied what the stopped one printed.
        if (c.stop_on_output) {
            EXPECT_FALSE(accumulated.empty());
        }
        EXPECT_TRUE(testing::child_processes().empty());
    }
}

} // namespace
} // namespace quelvane
