// Starts the program named by its first argument, with the arguments after it, as the program
// starts the helper tool, prints that child's process id on a line and waits to be killed: the
// tests kill it by force and look for the child afterwards.
#include "client/run_client.h"
#include "platform/process.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    // The tests' arguments hold no quotes: quoting each is enough for a Windows command line.
    quelvane::ToolArguments arguments;
    for (int i = 2; i < argc; ++i) {
        arguments.list.emplace_back(argv[i]);
        arguments.text += std::string(" \"") + argv[i] + '"';
    }
    auto pipe = quelvane::platform::ToolPipe::create();
    if (!pipe)
        return 1;
    auto child = quelvane::platform::ChildProcess::start(quelvane::make_command(argv[1], arguments),
                                                         *pipe);
    if (!child)
        return 1;
    std::printf("%ld\n", child->id());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
