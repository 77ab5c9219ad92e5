// The start-up check at the tool's real place: the fake tool's banners and Debian's FFmpeg.
#include "startup/check_client.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quelvane {
namespace {

using testing::FakeScript;
using testing::ScratchDir;

// Each script plays the fake tool's output, with sleeps splitting it into separate chunks. The
// banner is found whole, after other lines or across two chunks, but not across three or in
// another letter case, and the check gives no reason either way.
TEST(CheckClient, BannerRule)
{
    struct Case {
        const char *name;
        const char *script;
        bool ok;
    };
    const Case cases[] = {
        {"banner in one chunk", "out ffmpeg version 5.1.6 Copyright\\n\n", true},
        {"banner after other output", "out hello\\n\nsleep 60\nout ffmpeg version 7\\n\n", true},
        {"split over two chunks", "out   ffmpeg ver\nsleep 80\nout sion 5.1\\n\n", true},
        {"spread over three chunks", "out ffm\nsleep 80\nout peg ver\nsleep 80\nout sion\n", false},
        {"other output", "out usage: client [options]\\n\nexit 1\n", false},
        {"silent", "exit 0\n", false},
        {"letter case counts", "out FFmpeg Version 5\\n\n", false},
    };
    const ScratchDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeScript script(dir, c.script);
        const Outcome result = check_tool(testing::fake_tool(), testing::no_pump);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reason, "");
    }
}

TEST(CheckClient, BannerEndsTheRunWithoutWaitingForTheTool)
{
    const ScratchDir dir;
    // hang keeps the tool running, so passing with no child left means the check ends the tool
    // itself once the banner is seen.
    const FakeScript script(dir, "out ffmpeg version 6\\n\nhang\n");
    EXPECT_TRUE(check_tool(testing::fake_tool(), testing::no_pump).ok);
    EXPECT_TRUE(testing::child_processes().empty());
}

TEST(CheckClient, RecognisesDebiansFfmpeg)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Linux FFmpeg cannot be started from Windows";
#endif
    // Skipped unless that FFmpeg is installed, and a failure prints the check's reason.
    if (!std::filesystem::exists("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "Debian's ffmpeg is not installed";
    const Outcome result = check_tool("/usr/bin/ffmpeg", testing::no_pump);
    EXPECT_TRUE(result.ok) << result.reason;
}

} // namespace
} // namespace quelvane
