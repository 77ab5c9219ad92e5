// The benchmark's figures from Linux: /proc, rusage, posix_spawn and pidfds.
#include "bench/measure.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// environ is handed to posix_spawn, so each child inherits this process's environment.
extern char **environ;

namespace fs = std::filesystem;

namespace quelvane::bench {

namespace {

double clock_seconds(clockid_t clock)
{
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double seconds(const timeval &tv)
{
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// The fields of /proc/<pid>/stat after the command name, which may hold blanks.
std::vector<std::string> stat_fields(const std::string &pid)
{
    // A process that ended between being listed and being read, or a line without ')', yields no
    // fields.
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return {};
    // Splitting after the last ')' keeps a name holding blanks or ')' from shifting the fields, so
    // index 0 is the state and index 1 the parent id.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace

double process_age()
{
    // Field 22 of the stat line, the start in ticks since boot; the third after the name.
    const std::vector<std::string> fields = stat_fields("self");
    // Index 19 is field 22 counted from the line's start, as the pid and name are cut off; for
    // example 4500 ticks at 100 per second is 45 s after boot.
    const double started = std::stod(fields.at(19)) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    // CLOCK_BOOTTIME counts from boot, suspended time included, the same origin as the start
    // field.
    return clock_seconds(CLOCK_BOOTTIME) - started;
}

CpuTimes cpu_times()
{
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    // The children's part covers only children already waited for.
    return {seconds(self.ru_utime) + seconds(self.ru_stime),
            seconds(children.ru_utime) + seconds(children.ru_stime)};
}

double peak_memory_mb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // VmHWM is the peak resident set in kB, so dividing by 1024 gives MB; the rusage fallback
        // is in kB on Linux as well.
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    return static_cast<double>(self.ru_maxrss) / 1024.0;
}

void reset_peak_memory()
{
    // Writing 5 to clear_refs resets the peak resident size to the present one, so the next VmHWM
    // reading covers only what follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}

int spawn(const std::string &program, const std::vector<std::string> &args, int output)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // argv points into words, so words must stay alive until posix_spawn has run.
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A given descriptor is duplicated onto standard output; standard input and error always go to
    // /dev/null.
    if (output >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, output, 1);
    else
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program must be a path; a failure returns -1, which
    // wait_clean turns into false.
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

bool wait_clean(int pid)
{
    if (pid < 0)
        return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error reports failure.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A death by signal counts as failure, like a nonzero exit status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command text serves Windows; here args alone form the argument list.
bool run_bare(const std::string &program, const std::vector<std::string> &args, const std::string &)
{
    return wait_clean(spawn(program, args));
}

std::vector<int> children()
{
    std::vector<int> found;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    // An error from the directory walk ends it without throwing.
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only entries with numeric names are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::vector<std::string> fields = stat_fields(name);
        // Index 1 is the parent id, so a match makes the entry a child of this process.
        if (fields.size() > 1 && fields[1] == self)
            found.push_back(std::stoi(name));
    }
    return found;
}

std::string command_line(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // cmdline separates the arguments with NUL bytes; the trailing one becomes a trailing blank.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

// pidfd_open gives a descriptor that polls readable once the process exits, before it is reaped;
// when it fails it is -1 and the thread records the time at once.
EndWatch::EndWatch(int pid) : pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))
{
    thread_ = std::thread([this] {
        if (pidfd_ >= 0) {
            pollfd fd{pidfd_, POLLIN, 0};
            // The poll is retried after signal interruptions; any other error ends the wait.
            while (::poll(&fd, 1, -1) < 0 && errno == EINTR) { }
        }
        ended_ = now();
    });
}

EndWatch::~EndWatch()
{
    // The thread must be joined before the descriptor it polls is closed.
    if (thread_.joinable())
        thread_.join();
    if (pidfd_ >= 0)
        ::close(pidfd_);
}

double EndWatch::ended()
{
    // The join blocks until the end has been recorded; later calls return the stored time.
    if (thread_.joinable())
        thread_.join();
    return ended_;
}

FirstChildWatch::FirstChildWatch()
{
    thread_ = std::thread([this] {
        // A test for an exited child that leaves it alone: "none yet" while there is no child
        // at all, a zero id while one runs.
        siginfo_t info{};
        // Polls every 100 µs until some child exists or the watch is stopped.
        while (!stop_) {
            info.si_pid = 0;
            // WNOWAIT leaves an exited child waitable for its own reaper, and success is the first
            // sign that a child exists, so the start is recorded within about 100 µs of it.
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
                started_ = now();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (stop_)
            return;
        // A nonzero si_pid means the child had already exited by the first check, so its start and
        // end nearly coincide.
        if (info.si_pid == 0) {
            // Blocks until it has exited; fails at once when it is already reaped.
            while (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) { }
        }
        // Set only once the child has exited, so a nonzero ended_ marks a completed observation.
        ended_ = now();
    });
}

FirstChildWatch::~FirstChildWatch()
{
    // The flag ends the polling loop but not the blocking waitid, so destruction waits for a child
    // already seen to exit.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

double FirstChildWatch::lifetime()
{
    // As in the destructor, a child already seen must exit before this returns.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // With no child seen, or a stop before one appeared, ended_ stays 0 and so does the lifetime.
    return ended_ > 0 ? ended_ - started_ : 0;
}

} // namespace quelvane::bench
