// The removal run's judge, with no process and no window: fed the tool's output in the chunks
// the runner reads, it tells at each chunk a failure that ends the run or how far the input has
// been read, and at the end the verdict.
#pragma once

#include "client/outcome.h"
#include "client/progress_line.h"
#include "client/tool_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvane {

class RemovalWatch {
public:
    // `input` and `output` are the paths the tool was given, which it echoes; `input_rate` the
    // frames a second of the input's stream that the tool counts whole, 0 when it counts none.
    RemovalWatch(std::string input, std::string output, double input_rate);

    struct Seen {
        std::optional<Outcome> failure; // the tool's failure text: the run ends
        std::optional<Clock> position; // the place in the input of its last progress line
    };
    // The lines a chunk completes: the failure texts ("No such file", "Assertion failed",
    // "Conversion failed", the first line that holds one giving the reason; a missing output
    // folder as the tool's own line), the write failures and the progress lines. A line cut
    // by the chunk's end is judged with the chunk that ends it. A failure text while the tool
    // describes its outputs does not end the run: it is the reason only if the tool then fails.
    Seen feed(std::string_view chunk);

    // The verdict once the tool ended by itself, `clean` when with status 0, `output_written`
    // when the copy has content. No failure only when the tool printed progress, reported no
    // failure and no write failure, ended cleanly and left content.
    Outcome finish(bool clean, bool output_written);

private:
    void judge_line(std::string_view line);

    std::vector<std::string> names_; // the input and the output
    double input_rate_;
    LineFramer lines_;
    ErrorLineWatch error_line_;
    std::optional<Outcome> failure_;
    bool describing_outputs_ = false;
    std::optional<Outcome> failure_if_failed_; // a failure text seen while describing outputs
    bool write_failed_ = false;
    bool progress_seen_ = false;
    std::optional<Clock> position_; // of the chunk being fed
};

} // namespace quelvane
