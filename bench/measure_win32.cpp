// The benchmark's figures from Windows: the process's own times and bare child processes.
#include "bench/measure.h"

#include "platform/windows.h"

namespace quelvane::bench {

namespace {

double seconds(const FILETIME &time)
{
    // FILETIME splits a 64-bit count of 100-nanosecond ticks into two halves; for example
    // 25,000,000 ticks are 2.5 s.
    const ULONGLONG ticks = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7; // 100-nanosecond ticks
}

} // namespace

CpuTimes cpu_times()
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user))
        return {};
    // Kernel and user times are durations here, not dates; the children's part stays 0.
    return {seconds(kernel) + seconds(user), 0};
}

bool run_bare(const std::string &program, const std::vector<std::string> &,
              const std::string &command_text)
{
    // The NUL handle must be inheritable, and CreateProcess is told to inherit handles, for the
    // child to use it as its standard streams.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE nul
        = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    // The line is the program followed by command_text as it stands, so any blank or quoting
    // between them comes from command_text.
    std::string line = program + command_text;
    PROCESS_INFORMATION started{};
    // CreateProcessA may modify its command buffer, hence the writable copy in line.
    const bool ran = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    ::CloseHandle(nul);
    if (!ran)
        return false;
    ::WaitForSingleObject(started.hProcess, INFINITE);
    // Starts nonzero so that a failed GetExitCodeProcess reads as failure.
    DWORD code = 1;
    ::GetExitCodeProcess(started.hProcess, &code);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return code == 0;
}

} // namespace quelvane::bench
