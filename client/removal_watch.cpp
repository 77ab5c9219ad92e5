#include "client/removal_watch.h"

#include "client/text.h"

#include <utility>

namespace quelvane {

RemovalWatch::RemovalWatch(std::string input, std::string output, double input_rate)
    : names_{std::move(input), std::move(output)},
      input_rate_(input_rate),
      error_line_(names_)
{
}

void RemovalWatch::judge_line(std::string_view line)
{
    error_line_.see(line);
    if (is_progress_line(line)) {
        progress_seen_ = true;
        describing_outputs_ = false;
        if (auto position = input_position(line, input_rate_))
            position_ = std::move(position);
    }
    // Texts in the paths it echoes are no report of the tool's own.
    const auto report = own_report(line, names_);
    if (!report || failure_)
        return;
    if (report->starts_with("Output #"))
        describing_outputs_ = true;
    if (auto reason = failure_reason(*report)) {
        // The output's folder is gone, not the input: the tool's own line says so.
        if (*reason == "No such file" && contains(line, names_[1]))
            reason = reason_line(line);
        // Newer releases describe their outputs from several threads at once, in pieces, so
        // a tag's value can land on a line of its own: only the tool's status tells.
        if (!describing_outputs_)
            failure_ = Outcome::no(std::move(*reason));
        else if (!failure_if_failed_)
            failure_if_failed_ = Outcome::no(std::move(*reason));
    } else if (is_write_failure(*report)) {
        write_failed_ = true;
    }
}

RemovalWatch::Seen RemovalWatch::feed(std::string_view chunk)
{
    position_.reset();
    lines_.feed(chunk, [this](std::string_view line) { judge_line(line); });
    if (failure_)
        return {failure_, std::nullopt};
    return {std::nullopt, std::exchange(position_, std::nullopt)};
}

Outcome RemovalWatch::finish(bool clean, bool output_written)
{
    lines_.finish([this](std::string_view line) { judge_line(line); });
    if (failure_)
        return *failure_;
    if (!progress_seen_)
        return failure_if_failed_.value_or(
            Outcome::no(error_line_.reason().value_or("Conversion failed")));
    // A tool that dies after it started writing has not finished the file; one that says it
    // could not write, or leaves no output, has not either, whatever its status.
    if (!clean || write_failed_ || !output_written)
        return failure_if_failed_.value_or(Outcome::no("Conversion failed"));
    return Outcome::yes();
}

} // namespace quelvane
