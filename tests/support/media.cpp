/*
 * Makes the test clips and reads facts back from them by running FFmpeg and FFprobe through the
 * program's own run_tool, via run_program. run_program quotes the arguments for a Windows command
 * line, pumps nothing, keeps every chunk the child writes and records whether it ended cleanly.
 * The makers build lavfi filter graphs from generated sources and throw through require_made when
 * a run fails. The readers parse the text of showinfo, framemd5, psnr and ffprobe's key=value
 * form. tool_release works out its answer on the first call and keeps it.
 */
#include "tests/support/media.h"

#include "client/run_client.h"
#include "client/text.h"
#include "tests/support/support.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quelvane::testing {

namespace {

// A maker for a test: it throws, failing the test, when FFmpeg did not end cleanly or (when
// `file_expected`) left no file.
void require_made(const std::string &path, const Ran &made, bool file_expected = true)
{
    // The exception's text carries the tool's output, so a failing test shows FFmpeg's own
    // complaint.
    if (!made.clean || (file_expected && !fs::exists(path)))
        throw std::runtime_error(path + ": " + made.output);
}

} // namespace

// An empty QUELVANE_TEST_FFMPEG counts as unset, and kFfmpeg is used.
std::string tool_ffmpeg()
{
    const char *chosen = std::getenv("QUELVANE_TEST_FFMPEG");
    return chosen && *chosen ? chosen : kFfmpeg;
}

std::string tool_release()
{
    // The lambda runs once per process in a function-local static; later calls return the kept
    // string even if the environment changes.
    static const std::string release = [] {
        const std::string banner = run_program(tool_ffmpeg(), {"-version"}).output;
        constexpr std::string_view marker = "ffmpeg version ";
        const auto at = banner.find(marker);
        if (at == std::string::npos)
            return std::string("unknown");
        const auto start = at + marker.size();
        // Takes the text after the marker up to the next space; if no space follows, find gives
        // npos, and substr clamps to the rest of the banner.
        return banner.substr(start, banner.find(' ', start) - start);
    }();
    return release;
}

namespace {

// Windows hands a child one line of text: each argument quoted the way the C runtime splits
// the line again (backslashes double only before a quote).
std::string windows_command_text(const std::vector<std::string> &args)
{
    // Every argument gets a leading space, the first one too, so the text begins with a space.
    std::string text;
    for (const std::string &arg : args) {
        text += " \"";
        std::size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // A run of backslashes doubles, plus one more, only before a quote: a\"b becomes
            // a\\\"b, which the runtime splits back to a\"b.
            text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            text += c;
        }
        text.append(backslashes * 2, '\\');
        text += '"';
    }
    return text;
}

// FFmpeg's quiet arguments for a clip made from two generated sources through `graph`.
std::vector<std::string> from_two_sources(const std::string &first, const std::string &second,
                                          const std::string &graph)
{
    // The two lavfi inputs become inputs 0 and 1, which the graph refers to as [0:v] and [1:v] or
    // [1:a].
    return {"-hide_banner", "-loglevel", "error", "-f",   "lavfi",           "-i", first,
            "-f",           "lavfi",     "-i",    second, "-filter_complex", graph};
}

} // namespace

Ran run_program(const std::string &program, const std::vector<std::string> &args)
{
    Ran ran;
    RunChoices choices;
    choices.pump = no_pump;
    // Records only whether the exit was clean and returns Outcome::yes() whatever the exit, so
    // callers decide by ran.clean.
    choices.normal_end = [&](const platform::ChildExit &how) {
        ran.clean = how.clean();
        return Outcome::yes();
    };
    // Returns nullopt for every chunk, so collecting never ends the run early; the chunks are
    // appended in the order they arrive.
    const ChunkHandler collect = [&](std::string_view chunk) -> std::optional<Outcome> {
        ran.output.append(chunk);
        return std::nullopt;
    };
    // Passes both forms of the arguments, the list and the single quoted line built above.
    run_tool(program, ToolArguments{args, windows_command_text(args)}, collect, choices);
    return ran;
}

// freezeframes replaces frames first..last with frame first: with first 10 and last 25, frames 10
// to 25 all repeat frame 10.
Ran make_shaped_clip(const std::string &path, const ClipShape &shape)
{
    const std::string seconds = std::to_string(shape.seconds);
    const std::string first = std::to_string(shape.first);
    std::string graph = "[0:v]split[a][b];[a][b]freezeframes=first=" + first
                        + ":last=" + std::to_string(shape.last) + ":replace=" + first;
    // Drops frames 40–44 and 50–54; the commas are escaped because a bare comma would separate
    // filters, and -fps_mode vfr below keeps the resulting gaps in the timestamps.
    if (shape.timing == Timing::variable)
        graph += ",select='not(between(n\\,40\\,44)+between(n\\,50\\,54))'";
    std::vector<std::string> args = from_two_sources(
        "testsrc2=size=" + shape.size + ":rate=" + shape.rate + ":duration=" + seconds,
        "sine=frequency=440:duration=" + seconds, graph + "[v]");
    args.insert(args.end(), {"-map", "[v]", "-map", "1:a"});
    if (shape.timing == Timing::variable)
        args.insert(args.end(), {"-fps_mode", "vfr"});
    // A .webm gets the realtime encoder settings whatever quick says; quick affects only the other
    // containers.
    if (path.ends_with(".webm"))
        args.insert(args.end(), {"-deadline", "realtime", "-cpu-used", "8"});
    else if (shape.quick)
        args.insert(args.end(), {"-preset", "veryfast"});
    args.insert(args.end(), {"-y", path});
    return run_program(kFfmpeg, args);
}

void make_clip(const std::string &path, const std::string &rate, Timing timing)
{
    // Designated initializers leave every other ClipShape field at its default.
    const Ran made = make_shaped_clip(path, {.rate = rate, .timing = timing});
    require_made(path, made);
}

void make_screen_clip(const std::string &path, const ScreenShape &shape)
{
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string page = std::to_string(shape.page_seconds);
    std::string graph = "[0:v]";
    // Draws ten rows, at y = 15, 40 and so on up to 240, each showing the page number
    // floor(t/page); the colons inside the expression are escaped from the option parser.
    for (int y = 15; y < 250; y += 25) {
        const std::string row = std::to_string(y);
        graph += "drawtext=fontfile=" + font + ":fontsize=12:fontcolor=black:x=15:y=" + row
                 + ":text='Line " + row + " of page %{eif\\:floor(t/" + page
                 + ")\\:d}\\: the quick brown fox 0123456789',";
    }
    // Turns the last drawtext's trailing comma into '[', so the chain ends in the label [page].
    graph.back() = '[';
    // For the first 0.4 s of each page, the red square moves from x=40 at 800 px/s and reaches
    // 40+0.4*800 = 360, where it stays; shortest=1 ends the clip with the white page, since the
    // red source has no duration.
    graph += "page];[page][1:v]overlay=x='if(lt(mod(t," + page + "),0.4),40+mod(t," + page
             + ")*800,360)':y=120:shortest=1[v]";
    const std::string seconds = std::to_string(shape.seconds);
    std::vector<std::string> args = from_two_sources(
        "color=c=white:size=" + shape.size + ":rate=" + shape.rate + ":duration=" + seconds,
        "color=c=red:size=10x10:rate=" + shape.rate, graph);
    args.insert(args.end(), {"-map", "[v]"});
    // What recorders do: VP9 at a constant quality, H.264 at x264's own default.
    if (path.ends_with(".webm"))
        args.insert(args.end(),
                    {"-deadline", "realtime", "-cpu-used", "8", "-crf", "30", "-b:v", "0"});
    else
        args.insert(args.end(), {"-preset", "veryfast"});
    args.insert(args.end(), {"-y", path});
    const Ran made = run_program(kFfmpeg, args);
    require_made(path, made);
}

// Two video streams of 2 s each: the front one repeats frame 10 over frames 10–25, the rear one
// repeats frame 5 over frames 5–12.
void make_two_track_clip(const std::string &path, const TwoTracks &tracks)
{
    const auto track = [](const std::string &size, const std::string &rate) {
        return "testsrc2=size=" + size + ":rate=" + rate + ":duration=2";
    };
    std::vector<std::string> args = from_two_sources(
        track(tracks.first_size, tracks.first_rate), track(tracks.second_size, tracks.second_rate),
        "[0:v]split[a][b];[a][b]freezeframes=first=10:last=25:replace=10[front];"
        "[1:v]split[c][d];[c][d]freezeframes=first=5:last=12:replace=5[rear]");
    args.insert(args.end(), {"-map", "[front]", "-map", "[rear]", "-preset", "veryfast"});
    // Marks the second video stream as default as well.
    if (tracks.both_default)
        args.insert(args.end(), {"-disposition:v:1", "default"});
    args.insert(args.end(), {"-y", path});
    const Ran made = run_program(kFfmpeg, args);
    require_made(path, made);
}

void make_tone(const std::string &path)
{
    const Ran made = run_program(
        kFfmpeg, {"-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=2", "-y", path});
    // Only a clean exit is required here; the file's presence is not checked.
    require_made(path, made, false);
}

// Takes the FFmpeg binary as an argument, unlike the makers, which always run kFfmpeg.
int frames_kept_by_mpdecimate(const std::string &ffmpeg, const std::string &path)
{
    // showinfo sees each frame the filter lets through, whatever the output's timing does.
    const Ran ran = run_program(ffmpeg, {"-hide_banner", "-i", path, "-an", "-vf",
                                         "mpdecimate,showinfo", "-f", "null", "-"});
    int frames = 0;
    std::istringstream lines(ran.output);
    std::string line;
    while (std::getline(lines, line)) {
        // Requiring both strings keeps other lines from showinfo or from FFmpeg out of the count.
        if (contains(line, "Parsed_showinfo") && contains(line, "] n:"))
            ++frames;
    }
    return frames;
}

std::vector<std::string> frame_checksums(const std::string &path)
{
    // passthrough hands framemd5 each decoded frame as it is, with no frame duplicated or dropped.
    const Ran ran = run_program(kFfmpeg, {"-v", "error", "-i", path, "-map", "0:v", "-fps_mode",
                                          "passthrough", "-f", "framemd5", "-"});
    std::vector<std::string> sums;
    std::istringstream lines(ran.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.starts_with('#'))
            continue;
        // The checksum is the last comma-separated field; a line with no comma gives npos+1 = 0
        // and is taken whole.
        sums.emplace_back(trim(line.substr(line.rfind(',') + 1)));
    }
    return sums;
}

double mean_psnr_of_kept_frames(const std::string &output, const std::string &input)
{
    // Both sides renumbered in one time base, so frame n of the output meets the n-th frame the
    // filter keeps: N/25 in each file's own base would round differently and pair neighbours.
    const Ran ran = run_program(
        kFfmpeg, {"-hide_banner", "-i", output, "-i", input, "-filter_complex",
                  "[0:v]format=yuv420p,settb=1/25,setpts=N[out];"
                  "[1:v]mpdecimate,format=yuv420p,settb=1/25,setpts=N[in];[out][in]psnr",
                  "-f", "null", "-"});
    constexpr std::string_view marker = " average:";
    const auto at = ran.output.rfind(marker);
    // The last " average:" is the psnr summary; atof reads the number after it and stops at the
    // first character that cannot belong to it, and 0 is returned when the marker is missing.
    return at == std::string::npos ? 0 : std::atof(ran.output.c_str() + at + marker.size());
}

// "30000/1001" gives about 29.97 and "25" gives 25; a zero or missing denominator, as in "25/",
// gives 0.
double rate_value(const std::string &rate)
{
    const auto slash = rate.find('/');
    const double numerator = std::atof(rate.c_str());
    if (slash == std::string::npos)
        return numerator;
    const double denominator = std::atof(rate.c_str() + slash + 1);
    return denominator > 0 ? numerator / denominator : 0;
}

// A missing key gives an empty string; find is used, so the const map is not changed.
std::string Facts::operator[](const std::string &key) const
{
    const auto it = values.find(key);
    return it == values.end() ? "" : it->second;
}

int Facts::frames() const
{
    // atoi of an empty string is 0, so a missing count reads as 0 frames.
    return std::atoi((*this)["nb_read_frames"].c_str());
}

Facts probe_facts(const std::string &path)
{
    // -count_frames decodes the first video stream so that nb_read_frames is filled in;
    // default=nw=1 prints plain key=value lines without section wrappers.
    const Ran ran = run_program(
        kFfprobe,
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,nb_read_frames,r_frame_rate,avg_frame_rate:format=format_name,"
         "nb_streams:format_tags=major_brand",
         "-of", "default=nw=1", path});
    Facts facts;
    std::istringstream lines(ran.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.ends_with('\r')) // FFmpeg for Windows ends its lines with CR LF
            line.pop_back();
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = to_lower(line.substr(0, equals));
        // Tags print as TAG:name; after lower-casing, the prefix is stripped, so major_brand is
        // looked up under its bare name.
        if (key.starts_with("tag:"))
            key.erase(0, 4);
        // emplace keeps the first value when a key appears twice.
        facts.values.emplace(key, line.substr(equals + 1));
    }
    return facts;
}

} // namespace quelvane::testing
