// The POSIX side of the test support: /proc, the environment, rusage and symbolic links.
#include "tests/support/support.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quelvane::testing {

// The fake tool's path is fixed at build time.
std::string fake_tool()
{
    return QUELVANE_FAKE_TOOL;
}

void set_environment(const std::string &name, const std::string &value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unset_environment(const std::string &name)
{
    ::unsetenv(name.c_str());
}

void place_program(const std::string &target, const std::string &place)
{
    // create_symlink throws when place already exists; ToolPlace removes it first.
    fs::create_symlink(target, place);
}

std::vector<int> child_processes()
{
    std::vector<int> children;
    const std::string self = std::to_string(::getpid());
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only numeric entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process that ended between the listing and this read has no stat line and is skipped.
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: the name may hold blanks, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        // The parent id is compared as text with this process's id.
        if (ppid == self)
            children.push_back(std::stoi(name));
    }
    return children;
}

bool process_runs(long id)
{
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    rest >> state;
    // Z (zombie) and X (dead) count as ended, as does a process with no /proc entry.
    return state != "Z" && state != "X";
}

void end_process(long id)
{
    ::kill(static_cast<pid_t>(id), SIGKILL);
}

int open_descriptors()
{
    int count = 0;
    // The count includes the descriptor this iteration holds open on the folder, which is the same
    // on every call.
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TinyDisk::TinyDisk(const std::string &folder, std::uintmax_t bytes) : folder_(folder)
{
    fs::create_directories(folder);
    // Only root may mount; for anyone else the folder is made but mounted_ stays false.
    if (::geteuid() != 0)
        return;
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

TinyDisk::~TinyDisk()
{
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

double own_cpu_seconds()
{
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    // User and system time, each in seconds plus microseconds.
    return self.ru_utime.tv_sec + self.ru_utime.tv_usec / 1e6 + self.ru_stime.tv_sec
           + self.ru_stime.tv_usec / 1e6;
}

bool write_to_pipe(const platform::ToolPipe &pipe, const std::string &bytes)
{
    const auto written
        = ::write(static_cast<int>(pipe.write_end().get()), bytes.data(), bytes.size());
    // A short write counts as a failure, the same as an error.
    return written == static_cast<ssize_t>(bytes.size());
}

} // namespace quelvane::testing
