/*
 * Works out where the copy goes and runs the still-frame removal through run_tool. Each chunk of
 * the tool's output goes to a RemovalWatch: a failure it reports ends the run, and a position it
 * reports moves the file and batch gauges and the clock label. When the child ends by itself, the
 * watch's finish gives the verdict, with a check on disk that the copy has content. The lambdas
 * capture locals by reference, which holds only because run_tool calls them before it returns.
 */
#include "client/process_file.h"

#include "client/output_path.h"
#include "client/removal_watch.h"
#include "client/tool_commands.h"
#include "platform/paths.h"

#include <filesystem>
#include <utility>

namespace quelvane {

namespace {

// A file that holds something: the tool's output once it really wrote one.
bool has_content(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path file = platform::fs_path(path);
    const auto size = std::filesystem::file_size(file, error);
    // An error from either call, a zero size or anything but a regular file counts as no content.
    return !error && size > 0 && std::filesystem::is_regular_file(file, error);
}

} // namespace

ProcessResult process_file(const std::string &tool, const Tffinfo &info,
                           const ProcessInputs &inputs, ProgressSink &sink, const MessagePump &pump)
{
    const auto running_time = clock_to_seconds(info.duration);
    // Without a readable duration the total is 0, and file_gauge then keeps the file gauge at 0
    // until a good end shows 100.
    const double total = running_time ? running_time->seconds : 0;

    std::vector<std::string> taken = inputs.taken_paths();
    // The input joins the taken paths so the copy can never be written over its own source.
    taken.push_back(info.filename);

    ProcessResult result;
    result.output = output_path(info.filename, inputs.output_folder(), inputs.convert_format(),
                                inputs.format_text(), taken_by(std::move(taken)));

    const VideoStream *counted = counted_stream(info);
    // A rate of 0 makes input_position fall back to the progress line's own clock.
    RemovalWatch watch(info.filename, result.output, counted ? counted->frames_per_second : 0);
    const auto show = [&](int file_percent) {
        sink.set_gauge1(file_percent);
        sink.set_gauge2(overall_gauge(file_percent, inputs.file_index(), inputs.file_count()));
    };

    RunChoices choices;
    // With base 40, run_tool's failed steps read "041" (pipe) to "044" (read).
    choices.code_base = 40;
    choices.stop_test = [&] { return inputs.stop_requested(); };
    choices.stopped = Outcome::yes();
    choices.normal_end = [&](const platform::ChildExit &how) {
        Outcome verdict = watch.finish(how.clean(), has_content(result.output));
        // Where the input's rate is unknown the last progress line told the copy's length,
        // short of the input's once stills go: the file is done all the same.
        if (verdict.ok)
            show(100);
        return verdict;
    };
    choices.pump = pump;

    // A failure from the watch ends the run; otherwise the chunk's last position, if it had one,
    // updates the gauges.
    const ChunkHandler handler = [&](std::string_view chunk) -> std::optional<Outcome> {
        RemovalWatch::Seen seen = watch.feed(chunk);
        if (seen.failure)
            return std::move(seen.failure);
        if (seen.position) {
            show(file_gauge(seen.position->seconds, total));
            sink.set_label1(clock_label(*seen.position));
        }
        return std::nullopt;
    };

    result.outcome = run_tool(tool, removal_arguments(info, result.output), handler, choices);
    return result;
}

} // namespace quelvane
