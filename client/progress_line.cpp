/*
 * Reads the removal tool's console text. It splits clock texts such as "01:02:03.50" into seconds,
 * finds progress lines with their clock and frame count, and names the tool's failure texts. It
 * also holds the arithmetic behind the file and batch gauges and the clock label. input_position
 * picks between two clocks: a frame count divided by a known input rate, or the progress line's
 * own time.
 */
#include "client/progress_line.h"

#include "client/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quelvane {

namespace {

// Digits with at most one decimal point, at least one digit: no sign, no blanks, no exponent.
std::optional<double> unsigned_decimal(std::string_view text)
{
    // The scan runs before from_chars so that a leading '-' is refused, which the fixed format
    // would otherwise read. A lone "." has no digit and is refused as well.
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    const auto [end, error]
        = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "Assertion <expression> failed at <file>:<line>", as the tool's own assertions print it.
bool has_assertion_report(std::string_view text)
{
    constexpr std::string_view head = "Assertion ";
    constexpr std::string_view tail = " failed at ";
    // The search resumes one byte past each hit, so every "Assertion " is tried and not just the
    // first.
    for (auto at = text.find(head); at != std::string_view::npos; at = text.find(head, at + 1)) {
        const std::string_view rest = text.substr(at + head.size());
        // Only the rest of the same line may hold " failed at ".
        const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
        if (contains(line, tail))
            return true;
    }
    return false;
}

} // namespace

std::optional<Clock> clock_to_seconds(std::string_view text)
{
    const auto first = text.find(':');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = text.substr(first + 1);
    const auto second = rest.find(':');
    if (second == std::string_view::npos)
        return std::nullopt;

    // The parts keep their printed text, so clock_label shows them exactly as the tool wrote them.
    Clock clock{0, std::string(text.substr(0, first)), std::string(rest.substr(0, second)),
                std::string(rest.substr(second + 1))};
    const auto h = unsigned_decimal(clock.hours);
    const auto m = unsigned_decimal(clock.minutes);
    const auto s = unsigned_decimal(clock.secs);
    if (!h || !m || !s)
        return std::nullopt;
    // "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5 seconds.
    clock.seconds = *h * 60 * 60 + *m * 60 + *s;
    return clock;
}

bool is_progress_line(std::string_view line)
{
    return contains(line, "size=") && contains(line, "time=");
}

std::optional<std::string_view> progress_clock_text(std::string_view line)
{
    const auto time = line.find("time=");
    const auto bitrate = line.find("bitrate=");
    if (time == std::string_view::npos || bitrate == std::string_view::npos)
        return std::nullopt;
    // "time=" takes 5 bytes and one blank must come before "bitrate=". In "time=00:00:01.00
    // bitrate=", time is at 0 and bitrate at 17, so the text is substr(5, 11), "00:00:01.00".
    if (bitrate < time + 6)
        return std::nullopt;
    return line.substr(time + 5, bitrate - time - 6);
}

std::optional<long long> progress_frame(std::string_view line)
{
    constexpr std::string_view marker = "frame=";
    const auto at = line.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    // The tool pads the count with blanks, as in "frame=   42".
    const auto digits = line.find_first_not_of(' ', at + marker.size());
    if (digits == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(digits);
    long long frames = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), frames);
    if (error != std::errc() || end == rest.data() || frames < 0)
        return std::nullopt;
    return frames;
}

Clock clock_of_seconds(double seconds)
{
    // Rounding to hundredths before splitting lets the carries fall out of integer division:
    // 59.999 gives 6000 hundredths and "00:01:00.00". Negative input counts as 0.
    const long long hundredths = std::llround(std::max(seconds, 0.0) * 100);
    const auto two_digits = [](long long value) {
        // Only values below 10 are padded; 100 hours or more prints three digits.
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    const long long whole = hundredths / 100;
    return {static_cast<double>(hundredths) / 100, two_digits(whole / 3600),
            two_digits(whole / 60 % 60),
            two_digits(whole % 60) + "." + two_digits(hundredths % 100)};
}

std::optional<Clock> input_position(std::string_view line, double input_rate)
{
    // 2500 frames at 25 a second give 100 seconds.
    if (input_rate > 0) {
        if (const auto frames = progress_frame(line))
            return clock_of_seconds(static_cast<double>(*frames) / input_rate);
    }
    const auto text = progress_clock_text(line);
    return text ? clock_to_seconds(*text) : std::nullopt;
}

std::optional<std::string> failure_reason(std::string_view text)
{
    // The order decides: a text holding both "No such file" and "Conversion failed" gives "No such
    // file".
    if (contains(text, "No such file"))
        return "No such file";
    if (contains(text, "Assertion failed") || has_assertion_report(text))
        return "Assertion failed";
    if (contains(text, "Conversion failed"))
        return "Conversion failed";
    return std::nullopt;
}

int file_gauge(double seconds, double total)
{
    // The negated test also catches a NaN total.
    if (!(total > 0))
        return 0;
    const double percent = std::clamp(seconds / total * 100, 0.0, 100.0);
    // The default rounding mode rounds ties to the even neighbour.
    return static_cast<int>(std::nearbyint(percent));
}

int overall_gauge(int file_percent, int index, int count)
{
    if (count < 1)
        return file_percent;
    // A file at 50%, index 1 of 4, gives 50/4 + 100/4 = 12 + 25 = 37.
    return file_percent / count + 100 * index / count;
}

std::string clock_label(const Clock &clock)
{
    return "Process " + clock.hours + ":" + clock.minutes + ":" + clock.secs + " ......";
}

} // namespace quelvane
