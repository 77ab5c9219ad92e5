// The batch's probe of one file. A probe may fail for a passing reason (a file still being
// written, or held for a moment by another program), so a failed one is tried once more.
#pragma once

#include "client/probe.h"

namespace quelvane {

// probe_file, and when it failed and `stop` does not say yes, probe_file again on a cleared
// `info`; the outcome is the last probe's.
Outcome probe_twice(const std::string &tool, const std::string &path, Tffinfo &info,
                    std::string &accumulated, const MessagePump &pump, const StopTest &stop);

} // namespace quelvane
