// POSIX backend of the pipe and child process: pipe2, fork/exec with an error pipe, FIONREAD,
// waitpid.
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace quelvane::platform {

// Descriptors are never negative, so -1 marks an empty handle, and UniqueHandle never passes it to
// close.
NativeHandleTraits::Type NativeHandleTraits::invalid() noexcept
{
    return -1;
}

void NativeHandleTraits::close(Type handle) noexcept
{
    ::close(static_cast<int>(handle));
}

namespace {

// Narrows the stored handle back to the int descriptor the POSIX calls take.
int fd(const NativeHandle &handle)
{
    return static_cast<int>(handle.get());
}

bool make_pipe(NativeHandle &read_end, NativeHandle &write_end)
{
    int fds[2];
    // O_CLOEXEC on both ends keeps every pipe out of any program started by exec. The child gets
    // the tool pipe only through dup2 onto 1 and 2, whose copies drop the flag, and the report
    // pipe's write end closes itself on a successful exec.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

int open_pidfd(pid_t pid)
{
#if defined(__linux__) && defined(SYS_pidfd_open)
    // Yields -1 when the call is unavailable or fails. The caller stores that as an empty handle,
    // and wait_for_activity then polls the pipe alone.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

ChildExit exit_from_status(int status)
{
    if (WIFEXITED(status))
        return {ChildExit::Kind::Exited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status))
        return {ChildExit::Kind::Signalled, WTERMSIG(status)};
    // A status that is neither a normal exit nor a death by signal leaves the default ChildExit.
    return {};
}

// Runs in the forked child: only async-signal-safe calls, and never a return.
[[noreturn]] void exec_child(char *const argv[], int output, int error_report)
{
#ifdef __linux__
    // Should the program die, its tool goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The forked child inherits the parent's blocked-signal mask and any ignored signals across
    // exec. Clearing the mask and restoring SIGPIPE's default lets the tool be signalled, and die
    // on a closed pipe, as a fresh process would.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);

    // Standard input comes from /dev/null so the tool never reads the program's own input, and
    // both output streams share the one tool pipe. On any failure the errno reaches the parent
    // through error_report, and the child exits with 127.
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) {
        const int err = errno;
        (void)!::write(error_report, &err, sizeof err);
        ::_exit(127);
    }
#if defined(__linux__) && defined(SYS_close_range)
    // Whatever else the program has open must not reach the tool.
    ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
#endif
    ::execv(argv[0], argv);
    // execv returns only on failure. error_report is still open here because close_range only
    // marked descriptors close-on-exec rather than closing them.
    const int err = errno;
    (void)!::write(error_report, &err, sizeof err);
    ::_exit(127);
}

} // namespace

std::optional<ToolPipe> ToolPipe::create()
{
    ToolPipe pipe;
    if (!make_pipe(pipe.read_, pipe.write_))
        return std::nullopt;
    return pipe;
}

std::optional<std::size_t> ToolPipe::peek(char *) const
{
    int waiting = 0;
    // FIONREAD reports how many bytes wait in the pipe without taking them; the buffer argument is
    // unused here. 0 means nothing waits yet or the writer is gone.
    if (::ioctl(fd(read_), FIONREAD, &waiting) != 0 || waiting < 0)
        return std::nullopt;
    return static_cast<std::size_t>(waiting);
}

std::optional<std::size_t> ToolPipe::read(char *buffer, std::size_t max) const
{
    for (;;) {
        // Blocks until data arrives, and 0 means every write end is closed. EINTR retries instead
        // of failing.
        const ssize_t got = ::read(fd(read_), buffer, max);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return std::nullopt;
    }
}

std::optional<ChildProcess> ChildProcess::start(const Command &command, const ToolPipe &pipe)
{
    // argv points into words, so words is fully built before any pointer is taken and outlives the
    // fork. The list ends with the null pointer execv needs.
    std::vector<std::string> words;
    words.reserve(command.args.size() + 1);
    words.push_back(command.program);
    words.insert(words.end(), command.args.begin(), command.args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; its write end closes on a good exec.
    NativeHandle report_read, report_write;
    if (!make_pipe(report_read, report_write))
        return std::nullopt;

    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0)
        exec_child(argv.data(), fd(pipe.write_end()), fd(report_write));

    // The parent's copy of the write end must close first, or the read below would never see end
    // of file after a good exec.
    report_write.reset();
    int child_errno = 0;
    ssize_t got;
    do {
        // Gets 0 bytes, end of file, when exec succeeded and the report pipe closed, and the
        // child's errno when exec or a redirection failed.
        got = ::read(fd(report_read), &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);

    ChildProcess child;
    child.id_ = pid;
    // A read error other than EINTR is also taken as a failure.
    if (got != 0) {
        // exec failed: the child is already on its way out; reap it and report the failure.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        child.id_ = -1;
        return std::nullopt;
    }
    child.process_.reset(open_pidfd(pid));
    return child;
}

bool ChildProcess::has_ended()
{
    // When running() is false, nothing is polled and the earlier result stands.
    if (!running())
        return true;
    int status = 0;
    pid_t got;
    do {
        // WNOHANG gives 0 while the child still runs. A failure other than EINTR still marks the
        // child ended, but with no exit recorded.
        got = ::waitpid(static_cast<pid_t>(id_), &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    ended_ = true;
    if (got > 0)
        exit_ = exit_from_status(status);
    return true;
}

void ChildProcess::terminate()
{
    if (!running())
        return;
    ::kill(static_cast<pid_t>(id_), SIGKILL);
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(static_cast<pid_t>(id_), &status, 0);
    } while (got < 0 && errno == EINTR);
    ended_ = true;
    if (got > 0)
        exit_ = exit_from_status(status);
}

void ChildProcess::wait_for_activity(const ToolPipe &pipe, int ms) const
{
    pollfd fds[2] = {{fd(pipe.read_end()), POLLIN, 0}, {fd(process_), POLLIN, 0}};
    // The pidfd becomes readable when the child exits, so an end wakes the poll as well as output
    // does. Without a pidfd, or once the child is not running, only the pipe is watched, until
    // activity or ms milliseconds.
    const nfds_t count = process_.valid() && running() ? 2 : 1;
    ::poll(fds, count, ms);
}

} // namespace quelvane::platform
