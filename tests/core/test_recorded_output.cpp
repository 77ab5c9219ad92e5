// The parsers on what real FFmpeg releases printed (tests/fixtures/ffmpeg-*, made by
// tests/fixtures/record.sh): the banner, descriptions of a few clips, a removal run's output.
#include "client/probe.h"
#include "client/progress_line.h"
#include "client/removal_watch.h"
#include "startup/check_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace quelvane {
namespace {

namespace fs = std::filesystem;

const char *const kReleases[] = {"4.3", "5.1", "7.1", "9.0"};

std::string recorded(const std::string &release, const std::string &name)
{
    const fs::path path = fs::path(QUELVANE_FIXTURES) / ("ffmpeg-" + release) / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

// The pieces the runner would hand on: at most 512 bytes each.
std::vector<std::string_view> chunks_of(std::string_view text)
{
    std::vector<std::string_view> chunks;
    for (size_t at = 0; at < text.size(); at += 512)
        chunks.push_back(text.substr(at, 512));
    return chunks;
}

TEST(RecordedOutput, BannerIsRecognisedInItsFirstChunks)
{
    for (const char *release : kReleases) {
        SCOPED_TRACE(release);
        const std::string banner = recorded(release, "banner.txt");
        std::string_view previous;
        bool seen = false;
        for (std::string_view chunk : chunks_of(banner)) {
            if ((seen = banner_seen(previous, chunk)))
                break;
            previous = chunk;
        }
        EXPECT_TRUE(seen);
    }
}

TEST(RecordedOutput, DescriptionsGiveRunningTimeBitratesAndFrameRate)
{
    struct Case {
        const char *file;
        const char *duration;
        const char *bitrate;
        bool video_bitrate; // the stream line names one
        const char *frame_rate;
        const char *frame_rate_from_8; // where the tool hands the rate on itself
        const char *encoded = "0:0"; // the stream the tool encodes
    };
    const Case cases[] = {
        {"probe-clip-mp4.txt", "00:00:02.00", "", true, "30000/1001", "30000/1001"},
        // "25 fps, 50 tbr" on some releases
        {"probe-clip-mpg.txt", "", "", true, "25", "25"},
        {"probe-clip-mkv.txt", "00:00:02.01", "310", false, "24000/1001", "24000/1001"},
        {"probe-clip-wmv.txt", "00:00:02.09", "603", false, "30", "30"},
        // "25 fps, 30 tbr": frames left out
        {"probe-variable-mp4.txt", "", "", true, "30", ""},
        // 30 fps first and 15 fps second, the first the default: the first is encoded, larger
        // or not.
        {"probe-larger-first-mp4.txt", "", "", true, "30", "30"},
        {"probe-larger-second-mp4.txt", "", "", true, "30", "30"},
    };
    for (const char *release : kReleases) {
        const bool from_8 = std::string(release) >= "8";
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(release) + " " + c.file);
            const std::string description = recorded(release, c.file);
            EXPECT_EQ(tool_keeps_rate(description), from_8);
            Tffinfo info;
            const Outcome outcome = parse_description(description, info);
            EXPECT_TRUE(outcome.ok) << outcome.reason;
            EXPECT_TRUE(clock_to_seconds(info.duration).has_value()) << info.duration;
            if (*c.duration) {
                EXPECT_EQ(info.duration, c.duration);
            }
            EXPECT_FALSE(info.bitrate.empty());
            if (*c.bitrate) {
                EXPECT_EQ(info.bitrate, c.bitrate);
            }
            EXPECT_EQ(!info.video_bitrate.empty(), c.video_bitrate) << info.video_bitrate;
            EXPECT_EQ(info.frame_rate, from_8 ? c.frame_rate_from_8 : c.frame_rate);
            const VideoStream *encoded = encoded_stream(info.video_streams);
            ASSERT_NE(encoded, nullptr);
            EXPECT_EQ(encoded->specifier, c.encoded);
        }
    }
}

// Each release's removal run through the program's judge, in the runner's chunks: no failure,
// and a position that rises to the two seconds of the 29.97 fps input read.
TEST(RecordedOutput, RemovalRunShowsProgressToItsEndAndNoFailure)
{
    for (const char *release : kReleases) {
        SCOPED_TRACE(release);
        const std::string output = recorded(release, "removal.txt");
        RemovalWatch watch("clip.mp4", "out.avi", 30000.0 / 1001);
        std::vector<double> positions;
        for (std::string_view chunk : chunks_of(output)) {
            const RemovalWatch::Seen seen = watch.feed(chunk);
            ASSERT_FALSE(seen.failure) << seen.failure->reason;
            if (seen.position)
                positions.push_back(seen.position->seconds);
        }
        const Outcome verdict = watch.finish(true, true);
        EXPECT_TRUE(verdict.ok) << verdict.reason;
        ASSERT_FALSE(positions.empty());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        EXPECT_NEAR(positions.back(), 2.0, 0.01);
    }
}

} // namespace
} // namespace quelvane
