#include "client/tool_commands.h"

#include "client/output_path.h"
#include "client/probe.h"

namespace quelvane {

namespace {

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

} // namespace

ToolArguments probe_arguments(const std::string &path)
{
    return {{"-i", path}, " -i " + quoted(path)};
}

const VideoStream *counted_stream(const Tffinfo &info)
{
    const VideoStream *encoded = encoded_stream(info.video_streams);
    return encoded && !encoded->specifier.empty() ? encoded : nullptr;
}

ToolArguments removal_arguments(const Tffinfo &info, const std::string &output)
{
    ToolArguments args;
    args.list = {"-i", info.filename};
    args.text = " -i " + quoted(info.filename);
    // A first output that takes every frame of the encoded stream and writes nothing: its frame
    // count is how far the input has been read, which the copy's own clock, short of the input
    // once stills go, cannot tell.
    if (const VideoStream *encoded = encoded_stream(info.video_streams);
        encoded && !encoded->specifier.empty()) {
        args.list.insert(args.list.end(), {"-map", encoded->specifier, "-c:v", "wrapped_avframe",
                                           "-f", "null", "-"});
        args.text += " -map " + encoded->specifier + " -c:v wrapped_avframe -f null -";
    }
    // No target bitrate: the input's average is mostly the cost of its stills, and the copy
    // keeps only its moving frames, which would starve on it.
    if (changes_format(info.filename, output)) {
        args.list.insert(args.list.end(), {"-q:a", "0", "-q:v", "0", "-y"});
        args.text += " -q:a 0 -q:v 0 -y";
    } else {
        args.list.insert(args.list.end(), {"-c:a", "copy", "-q:v", "0", "-y"});
        args.text += " -c:a copy  -q:v 0 -y";
    }
    // Without the input's rate some releases (7.x) let the filter chain lose it, and the
    // encoder falls back to 25 frames a second, dropping or repeating frames.
    if (!info.frame_rate.empty()) {
        args.list.insert(args.list.end(), {"-r", info.frame_rate});
        args.text += " -r " + info.frame_rate;
    }
    args.list.insert(args.list.end(), {"-vf", kStillFrameFilter, "-an", output});
    args.text += " -vf " + quoted(kStillFrameFilter) + " -an " + quoted(output);
    return args;
}

} // namespace quelvane
