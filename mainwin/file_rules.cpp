/*
 * Splits the ";"-ended pattern list, tests names against it, rounds byte counts to kilobyte text
 * and builds a case-blind filter; the file-system half reads a file's length and a folder's video
 * names. Failures to read a length surface as FileOpenError with the system's reason, while a
 * folder that cannot be read just yields fewer names.
 */
#include "mainwin/file_rules.h"

#include "client/output_path.h"
#include "client/text.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace quelvane {

namespace {
std::string system_reason(int error)
{
    return std::generic_category().message(error);
}
} // namespace

std::vector<std::string> split_patterns(std::string_view patterns)
{
    std::vector<std::string> pieces;
    // "*.AVI;*.MPG;" gives "*.AVI" and "*.MPG", the last cut leaving the view empty; "a;b" still
    // keeps "b" through the npos break, and "a;;b" keeps an empty middle piece.
    while (!patterns.empty()) {
        const auto end = patterns.find(';');
        pieces.emplace_back(patterns.substr(0, end));
        if (end == std::string_view::npos)
            break;
        patterns.remove_prefix(end + 1);
    }
    return pieces;
}

bool passes_extension_test(std::string_view path)
{
    const std::string_view extension = extension_of(path);
    if (extension.empty())
        return false;
    return contains(video_patterns, to_upper(extension));
}

std::uint64_t kilobytes(std::uint64_t bytes)
{
    const std::uint64_t whole = bytes / 1024;
    const std::uint64_t rest = bytes % 1024;
    // Ties go to the even result: 1536 bytes is 1 whole and 512 over, 1 is odd, so 2; 2560 stays
    // 2; 1537, with 513 over, gives 2.
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

std::string size_text(std::uint64_t bytes)
{
    const std::string digits = std::to_string(kilobytes(bytes));
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        text += digits[i];
        // `after` counts the digits still to come, and a comma follows whenever a multiple of
        // three remain: 1048576 bytes gives "1024", then "1,024 KB".
        const std::size_t after = digits.size() - i - 1;
        if (after > 0 && after % 3 == 0)
            text += ',';
    }
    return text + " KB";
}

std::string count_text(std::size_t rows)
{
    return std::to_string(rows) + " Files";
}

std::string folder_with_separator(std::string_view path)
{
    std::string folder(trim(path));
    // A blank path becomes the lone separator; a path already ending in a separator gets no second
    // one.
    if (folder.empty() || folder.back() != platform::path_separator())
        folder += platform::path_separator();
    return folder;
}

std::string case_blind_filter(std::string_view patterns)
{
    std::string filter;
    for (const std::string &pattern : split_patterns(patterns)) {
        if (!filter.empty())
            filter += ' ';
        const std::string upper = to_upper(pattern);
        const std::string lower = to_lower(pattern);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (upper[i] == lower[i]) {
                filter += pattern[i];
            } else {
                filter += '[';
                filter += upper[i];
                filter += lower[i];
                filter += ']';
            }
        }
    }
    return filter;
}

FileOpenError::FileOpenError(const std::string &path, const std::string &reason)
    : std::runtime_error("Cannot open file \"" + path + "\". " + reason)
{
}

std::uint64_t file_length(const std::string &path)
{
    // A folder is told apart first: POSIX opens one for reading, Windows refuses it as access
    // denied; either way its length is no file's length.
    std::error_code error;
    const fs::file_status status = fs::status(platform::fs_path(path), error);
    // The status error is not checked: a path that cannot be examined reads as neither a folder
    // nor existing, so the fopen below supplies the reason.
    if (fs::is_directory(status))
        throw FileOpenError(path, system_reason(EISDIR));
    // A pipe, a socket or a device may block an open until someone writes to it, or never end.
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw FileOpenError(path, "Not a regular file");
    // The file is opened only to prove it can be read; unique_ptr closes it on every way out, a
    // throw included, and the length then comes from the file system by name.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"),
                                                                &std::fclose);
    if (!file)
        throw FileOpenError(path, system_reason(errno));
    const std::uintmax_t length = fs::file_size(platform::fs_path(path), error);
    if (error)
        throw FileOpenError(path, error.message());
    return length;
}

std::vector<std::string> video_entries(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error opening the folder or stepping to the next entry ends the loop quietly, keeping the
    // names found so far.
    for (fs::directory_iterator it(platform::fs_path(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        // is_directory follows symbolic links, so a link to a folder is skipped too; an entry
        // whose type cannot be read goes on to the name test.
        if (it->is_directory(ignored))
            continue;
        std::string name = platform::text_of(it->path().filename());
        if (passes_extension_test(name))
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace quelvane
