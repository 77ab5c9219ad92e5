#include "client/probe_twice.h"

namespace quelvane {

Outcome probe_twice(const std::string &tool, const std::string &path, Tffinfo &info,
                    std::string &accumulated, const MessagePump &pump, const StopTest &stop)
{
    Outcome probe = probe_file(tool, path, info, accumulated, pump, stop);
    if (probe.ok || (stop && stop()))
        return probe;
    // What the failed probe learnt must not stand in for what the second one did not.
    info.clear();
    return probe_file(tool, path, info, accumulated, pump, stop);
}

} // namespace quelvane
