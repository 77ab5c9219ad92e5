// What a removal run's output says: the clock texts, the progress lines, the failure texts, and
// the gauges' arithmetic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelvane {

// A clock text H:M:S split into its three parts, and its value in seconds.
struct Clock {
    double seconds = 0;
    std::string hours;
    std::string minutes;
    std::string secs;
};

// Nothing when the text does not split at its first two ":" into three unsigned decimal
// numbers (such as "N/A", a negative time, or a line cut short).
std::optional<Clock> clock_to_seconds(std::string_view text);

// A progress line: one that holds both "size=" and "time=".
bool is_progress_line(std::string_view line);

// The clock text of a progress line: what follows its first "time=", up to the blank before its
// first "bitrate=". Nothing when "bitrate=" does not follow with room for it.
std::optional<std::string_view> progress_clock_text(std::string_view line);

// The number after a progress line's first "frame=": the frames its first video output has
// taken so far. Nothing when it has none.
std::optional<long long> progress_frame(std::string_view line);

// `seconds` as the tool prints a clock, "HH:MM:SS.hh".
Clock clock_of_seconds(double seconds);

// How far the input has been read, by a progress line: its frame count at the input's rate,
// where the counted output takes every input frame and the rate is known (positive); else the
// line's own clock, which is the copy's length. Nothing when the line gives neither.
std::optional<Clock> input_position(std::string_view line, double input_rate);

// The tool's failure text in `text` (one of its own lines), as the run's
// reason: "No such file", "Assertion failed" or "Conversion failed", first found in that order.
std::optional<std::string> failure_reason(std::string_view text);

// The per-file percentage, rounded to the nearest (ties to even) and held within 0..100; 0 while
// the running time is not positive.
int file_gauge(double seconds, double total);

// The overall percentage for file `index` (from 0) of `count`: both divisions drop the remainder.
int overall_gauge(int file_percent, int index, int count);

// "Process H:M:S ......"
std::string clock_label(const Clock &clock);

} // namespace quelvane
