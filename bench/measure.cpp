/*
 * Reads the monotonic clock and reduces repeated measurements to their median, minimum and
 * maximum.
 */
#include "bench/measure.h"

#include <algorithm>
#include <chrono>

namespace quelvane::bench {

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Summary summarize(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Sorted {1,3,5,7} averages 3 and 5 into 4; an odd count takes the middle value.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

} // namespace quelvane::bench
