// The batch's probe of one file: a tool that stumbles over a file once often reads it the next
// time, so a failed probe is tried once more.
#pragma once

#include "client/probe.h"

namespace quelvane {

// probe_file, and when it failed and `stop` does not say yes, probe_file again on a cleared
// `info`; the outcome is the last probe's.
Outcome probe_twice(const std::string &tool, const std::string &path, Tffinfo &info,
                    std::string &accumulated, const MessagePump &pump, const StopTest &stop);

} // namespace quelvane
