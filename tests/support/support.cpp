/*
 * Implements the shared test helpers that do not depend on the system: per-test scratch folders, a
 * starter that launches a tool through a child program and learns the tool's id from the first
 * line the child writes, scoped environment and tool-place setup, and a reader for the fake tool's
 * call log. ScratchDir::write produces the script that FakeScript exports through the environment
 * children inherit. Each destructor undoes what its constructor set up.
 */
#include "tests/support/support.h"

#include "platform/paths.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace quelvane::testing {

// Draws six-character names under the scratch base until create_directory reports a new folder, so
// two tests never share one; an existing name just makes it try again.
ScratchDir::ScratchDir()
{
    const fs::path base = fs::absolute(QUELVANE_TEST_SCRATCH);
    fs::create_directories(base);
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string name = "run-";
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const fs::path candidate = base / name;
        if (fs::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string &name) const
{
    return path_ + platform::path_separator() + name;
}

std::string ScratchDir::write(const std::string &name, const std::string &text) const
{
    const std::string path = file(name);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

ToolStarter::ToolStarter(const std::vector<std::string> &tool_and_arguments)
{
    using Clock = std::chrono::steady_clock;
    const std::string starter
        = (fs::path(fake_tool()).parent_path() / QUELVANE_TOOL_STARTER_NAME).string();
    ToolArguments arguments;
    for (const std::string &argument : tool_and_arguments) {
        arguments.list.push_back(argument);
        // Each argument is quoted behind a blank, so {"a", "b c"} gives the text  "a" "b c".
        arguments.text += " \"" + argument + '"';
    }
    pipe_ = platform::ToolPipe::create();
    // When the pipe or the starter cannot be made, tool_ stays 0.
    if (!pipe_)
        return;
    starter_ = platform::ChildProcess::start(make_command(starter, arguments), *pipe_);
    if (!starter_)
        return;
    std::string said;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Stops at the first newline, when the starter ends, or after 10 seconds, whichever comes
    // first.
    while (said.find('\n') == std::string::npos && !starter_->has_ended()
           && Clock::now() < deadline) {
        starter_->wait_for_activity(*pipe_, 10);
        char buffer[kChunkSize];
        // Reads only after peek reports waiting bytes; a failed peek or read counts as zero bytes.
        if (pipe_->peek(buffer).value_or(0) > 0)
            said.append(buffer, pipe_->read(buffer, sizeof buffer).value_or(0));
    }
    // atol takes the leading digits, so "4242\n" gives 4242; with no line, or no leading digits,
    // tool_ stays 0.
    tool_ = std::atol(said.c_str());
}

ToolStarter::~ToolStarter()
{
    // The starter goes first, so the check below sees whether the system ended the tool along with
    // it.
    kill_by_force();
    if (tool_ > 0 && process_runs(tool_))
        end_process(tool_); // a failed test leaves no tool writing on
}

void ToolStarter::kill_by_force()
{
    if (starter_)
        starter_->terminate();
}

bool ToolStarter::tool_ends_within(int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Polls every 20 ms; the check after the loop still counts a tool that ended right at the
    // deadline.
    while (process_runs(tool_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !process_runs(tool_);
}

FakeScript::FakeScript(const ScratchDir &dir, const std::string &script)
    : path_(dir.write("script.fake", script))
{
    // A second FakeScript overwrites this variable, and whichever is destroyed first clears it for
    // both.
    set_environment("QUELVANE_FAKE_SCRIPT", path_);
}

FakeScript::~FakeScript()
{
    unset_environment("QUELVANE_FAKE_SCRIPT");
}

std::string tool_place()
{
    const fs::path place
        = fs::absolute(QUELVANE_TEST_SCRATCH) / "quelvanesvc" / platform::tool_file_name();
    // Normalised and in the platform's separator, so every caller gets the same string for the
    // place.
    return place.lexically_normal().make_preferred().string();
}

ToolPlace::ToolPlace(const std::string &target)
{
    const fs::path place = tool_place();
    fs::create_directories(place.parent_path());
    std::error_code ignored;
    // Clears any earlier program first, since a symbolic link cannot be made over an existing
    // file.
    fs::remove(place, ignored);
    if (!target.empty())
        place_program(target, place.string());
}

ToolPlace::~ToolPlace()
{
    std::error_code ignored;
    fs::remove(fs::path(tool_place()), ignored);
}

// Each call is a word that is read and skipped, an argument count, then one "length:bytes" line
// per argument. For example "call 2\n3:abc\n0:\n" gives {"abc", ""}. Reading by length lets an
// argument hold blanks or newlines.
std::vector<std::vector<std::string>> logged_calls(const std::string &log)
{
    std::ifstream in(log, std::ios::binary);
    std::vector<std::vector<std::string>> calls;
    std::string word;
    while (in >> word) {
        std::size_t count = 0;
        in >> count;
        in.get();
        std::vector<std::string> args;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t length = 0;
            in >> length;
            in.get(); // ':'
            std::string arg(length, '\0');
            in.read(arg.data(), static_cast<std::streamsize>(length));
            in.get(); // '\n'
            args.push_back(arg);
        }
        calls.push_back(args);
    }
    return calls;
}

} // namespace quelvane::testing
