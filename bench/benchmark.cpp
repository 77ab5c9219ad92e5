// The program's own cost next to bare FFmpeg: a batch through the real windows against the same
// command lines run from a plain loop, its CPU and memory, Cancel, start-up, the probe's parse
// and a large folder. Not a test; scripts/benchmark.sh builds and runs it and it prints a table.
#include "about/p_about.h"
#include "batch/p_progress.h"
#include "bench/measure.h"
#include "client/output_path.h"
#include "client/probe.h"
#include "client/run_client.h"
#include "client/tool_commands.h"
#include "mainwin/choosers.h"
#include "mainwin/p_main.h"
#include "platform/qt/message_box.h"
#include "startup/application.h"
#include "startup/startup.h"
#include "tests/support/media.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace quelvane;
using namespace quelvane::bench;

namespace {

using testing::kFfmpeg;
// This argument makes the binary run start_up_child and nothing else.
constexpr const char *kStartupMode = "--start-up-child";

// It is not const because --rounds replaces it.
int rounds = 5;
constexpr int kCancelRuns = 5;
constexpr int kStartupRuns = 5;
constexpr int kParseRuns = 7;
constexpr int kFolderRuns = 3;
constexpr int kFolderFiles = 2000;

// Exits at once with status 1, so no later measurement or cleanup runs.
[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "benchmark: %s\n", why.c_str());
    std::exit(1);
}

void note(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// A test picture with a tone; the frames from `first` to `last` repeat frame `first`.
void make_clip(const std::string &path, const std::string &size, int seconds, int first, int last)
{
    // The clip counts as made only when the run was clean and the file exists.
    const testing::Ran made = testing::make_shaped_clip(
        path, {.size = size, .seconds = seconds, .first = first, .last = last, .quick = true});
    if (!made.clean || !fs::exists(path))
        fail("could not make " + path + ": " + made.output);
}

// One command line of the batch, as the program hands it to the tool.
struct Call {
    ToolArguments args;
};

#ifndef _WIN32
// ---- Start-up, in a child process of its own -------------------------------------------

// The child: the real start-up with the real tool; prints its age at the main window shown,
// at the application object made, and the banner check's time.
int start_up_child()
{
    // Its lifetime is printed last, as the banner check's time.
    FirstChildWatch check;
    int argc = 1;
    char name[] = "quelvane";
    char *argv[] = {name, nullptr};
    Application app(argc, argv);
    // The process's age taken right after the application object exists.
    const double at_app = process_age();
    std::string message;
    MessageCapture messages{[&](const Message &m) { message = m.text.toStdString(); }};

    const Forms forms = start_up(client_path());
    if (!forms.started()) {
        // On a failed start-up the message is the child's only output, so the parent's sscanf
        // fails and reports this text.
        std::printf("%s\n", message.c_str()); // the parent passes it on
        return 1;
    }
    QWindow *window = forms.main->windowHandle();
    const double deadline = now() + 5;
    // Polls for up to 5 seconds until the main window is exposed; windowHandle may still be null
    // at first.
    while (!(window && window->isExposed()) && now() < deadline) {
        QCoreApplication::processEvents();
        window = forms.main->windowHandle();
    }
    QCoreApplication::processEvents(); // its first paint
    const double shown = process_age();
    // The three figures go out in the order shown, app, check, which is the order the parent's
    // sscanf reads them.
    std::printf("%.6f %.6f %.6f\n", shown, at_app, check.lifetime());
    return 0;
}

struct StartupFigures {
    std::vector<double> shown, check, app;
};

StartupFigures measure_start_up(const std::string &self)
{
    StartupFigures figures;
    for (int run = 0; run < kStartupRuns; ++run) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0)
            fail("no pipe");
        // The child's printed figures come back through this pipe.
        const int pid = spawn(self, {kStartupMode}, pipe_fds[1]);
        ::close(pipe_fds[1]);
        std::string text;
        char buffer[256];
        // Reads until end of file. That only comes once the child exits, because the parent has
        // already closed its own write end.
        for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe_fds[0]);
        double shown = 0, app = 0, check = 0;
        // A run fails if the child did not exit cleanly or did not print all three numbers.
        if (!wait_clean(pid) || std::sscanf(text.c_str(), "%lf %lf %lf", &shown, &app, &check) != 3)
            fail("the start-up failed: " + text);
        figures.shown.push_back(shown);
        figures.app.push_back(app);
        figures.check.push_back(check);
    }
    return figures;
}

#endif

// ---- The probe's accumulate-and-parse ----------------------------------------------------

// A description of `bytes` or a little more: many audio streams with metadata, the video
// stream last, so the parse walks all of it.
std::string synthetic_description(std::size_t bytes)
{
    // The header lines give the parse a duration and an input to read before the streams.
    std::string text = "ffmpeg version 5.1 Copyright (c) 2000-2024 the FFmpeg developers\n"
                       "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.mp4':\n"
                       "  Metadata:\n    major_brand     : isom\n"
                       "  Duration: 00:00:20.00, start: 0.000000, bitrate: 1234 kb/s\n";
    // Stream blocks are added until the size reaches `bytes`, so the text can overshoot by up to
    // one block.
    for (int n = 1; text.size() < bytes; ++n) {
        const std::string id = std::to_string(n);
        text += "  Stream #0:" + id
                + "(und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, stereo, fltp, 128 kb/s\n"
                  "    Metadata:\n      handler_name    : SoundHandler "
                + id + "\n      vendor_id       : [0][0][0][0]\n";
    }
    // The video stream is last, so finding its bitrate proves the parse reached the end.
    text += "  Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
            "640x480 [SAR 1:1 DAR 4:3], 838 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
            "At least one output file must be specified\n";
    return text;
}

// Milliseconds for the chunks appended as the probe's handler does, then the parse.
std::vector<double> measure_parse(std::size_t bytes)
{
    const std::string text = synthetic_description(bytes);
    std::vector<double> times;
    for (int run = 0; run < kParseRuns; ++run) {
        std::string accumulated;
        Tffinfo info;
        const double start = now();
        // Both the chunked appends and the parse fall inside the timed span.
        for (std::size_t at = 0; at < text.size(); at += kChunkSize)
            accumulated.append(std::string_view(text).substr(at, kChunkSize));
        const Outcome parsed = parse_description(accumulated, info);
        times.push_back((now() - start) * 1000);
        // Checks the duration from the header and the bitrate from the final video line.
        if (!parsed.ok || info.duration != "00:00:20.00" || info.video_bitrate != "838")
            fail("the synthetic description did not parse");
    }
    return times;
}

// ---- The windows ---------------------------------------------------------------------------

class Windows {
public:
    Windows()
    {
        // All three members are constructed by now, so the dialogs' addresses are valid.
        main.set_dialogs(&about, &progress);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            fail("the main window was not shown");
    }

    template <class T> T *find(const char *name, const QWidget *form = nullptr) const
    {
        // findChild searches by object name through all descendants; a missing control ends the
        // benchmark.
        T *found = (form ? form : &main)->findChild<T *>(name);
        if (!found)
            fail(std::string("no control ") + name);
        return found;
    }
    int rows() const { return find<QTableWidget>("ListView1")->rowCount(); }

    void clear_list()
    {
        // The buttons' handlers run from the event loop.
        QTest::mouseClick(find<QPushButton>("btn_clear"), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (rows() != 0)
            fail("the list was not cleared");
    }

    // Process with `folder` as the output folder; returns when the dialog has closed.
    void process(const std::string &folder)
    {
        // The folder chooser capture hands this path back when the program asks for the output
        // folder.
        folder_answer = QString::fromStdString(folder);
        messages.clear();
        bool closed = false;
        const auto closing
            = QObject::connect(&progress, &QDialog::finished, [&] { closed = true; });
        // Also returns on any message, so an error shown before the dialog opens does not stall
        // the wait.
        QTest::mouseClick(find<QPushButton>("BitBtn1"), Qt::LeftButton);
        // Its handler runs from the event loop, and the dialog's own loop inside that.
        if (!QTest::qWaitFor([&] { return closed || !messages.empty(); }, 10 * 60 * 1000))
            fail("the progress dialog did not close");
        QObject::disconnect(closing);
    }

    bool completed() const
    {
        // The batch counts as complete only with exactly one message, the success text.
        return messages.size() == 1 && messages.front() == "The process completed successfully!";
    }

    Tmain main;
    Tabout about;
    Tprogress progress{main, client_path()};

    std::vector<std::string> messages;
    std::function<void()> on_message;
    // Every message the program shows is recorded here instead of being displayed; measure_batch
    // uses on_message to stamp the end time.
    MessageCapture capture{[this](const Message &m) {
        messages.push_back(m.text.toStdString());
        if (on_message)
            on_message();
    }};
    std::optional<QString> folder_answer;
    // The other chooser always answers with an empty list.
    ChooserCapture choosers{[this](const QString &, const QString &) { return folder_answer; },
                            [](const QString &) { return QStringList(); }};
};

// ---- The batch, through the program and bare -----------------------------------------------

struct BatchFigures {
    // bare_s holds one more value than the number of rounds, because a bare run comes before the
    // first round.
    std::vector<double> program_s, bare_s, ratio, cpu_ratio, peak_mb;
    std::vector<double> own_cpu_s, children_cpu_s, bare_cpu_s;
    std::vector<std::string> first_removal;
    std::vector<std::vector<std::string>> calls;
};

void empty_folder(const std::string &folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// The probe and the removal run of every input, as the batch asks them of the tool.
std::vector<Call> batch_calls(const std::vector<std::string> &inputs, const std::string &out,
                              const Tmain &main)
{
    std::vector<Call> calls;
    std::vector<std::string> taken = inputs;
    for (const std::string &input : inputs) {
        Tffinfo info;
        std::string description;
        // The probe fills the info that removal_arguments needs; its empty callback takes no part
        // in the wait.
        if (!probe_file(client_path(), input, info, description, [] { }).ok)
            fail("could not probe " + input);
        info.filename = input;
        // `taken` starts with the inputs and gains each output in turn, as the dialog's
        // taken_paths does, so the names match the program's.
        const std::string output
            = output_path(input, out, main.convert_format(), main.format_text(), taken_by(taken));
        taken.push_back(output);
        calls.push_back({probe_arguments(input)});
        calls.push_back({removal_arguments(info, output)});
    }
    return calls;
}

void check_outputs(const std::vector<Call> &calls, const char *side)
{
    for (const Call &call : calls) {
        std::error_code error;
        const std::vector<std::string> &args = call.args.list;
        // Only command lines of more than two arguments are checked, with the last argument taken
        // as the output. A file that is missing sets the error and fails like an empty one.
        if (args.size() > 2 && (fs::file_size(args.back(), error) == 0 || error))
            fail(std::string(side) + " wrote nothing to " + args.back());
    }
}

BatchFigures measure_batch(Windows &forms, const std::vector<std::string> &inputs,
                           const std::string &out)
{
    forms.clear_list();
    for (const std::string &input : inputs)
        forms.main.add_file_b(input);
    const std::vector<Call> calls = batch_calls(inputs, out, forms.main);

    BatchFigures figures;
    // batch_calls pushes the probe and then the removal run for each input, so index 1 is the
    // first input's removal run.
    figures.first_removal = calls.at(1).args.list;
    for (const Call &call : calls)
        figures.calls.push_back(call.args.list);

    // B: the same command lines from a plain loop.
    const auto bare_batch = [&] {
        empty_folder(out);
        const CpuTimes before = cpu_times();
        const double start = now();
        for (const Call &call : calls)
            run_bare(client_path(), call.args.list, call.args.text); // a probe ends with status 1
        figures.bare_s.push_back(now() - start);
        // The bare loop's work runs in child processes, so only the change in children's CPU time
        // counts.
        figures.bare_cpu_s.push_back(cpu_times().children - before.children);
        check_outputs(calls, "the bare loop");
    };

    // B A B A ... B: each program run is set against the bare runs on both sides of it, so
    // that what changes on the machine over the runs weighs on both alike.
    bare_batch();
    for (int round = 1; round <= rounds; ++round) {
        // A: the program.
        empty_folder(out);
        double ended = 0;
        CpuTimes at_end;
        forms.on_message = [&] {
            ended = now();
            at_end = cpu_times();
        };
#ifndef _WIN32
        // Resetting before each round makes the peak the one reached in this batch alone.
        reset_peak_memory();
#endif
        const CpuTimes at_start = cpu_times();
        const double started = now();
        forms.process(out);
        // The completion message can arrive after the dialog closes, so this waits up to 60
        // seconds more for it.
        if (!QTest::qWaitFor([&] { return !forms.messages.empty(); }, 60000) || !forms.completed())
            fail("the batch did not complete: "
                 + (forms.messages.empty() ? std::string("no message") : forms.messages.front()));
        forms.on_message = nullptr;
#ifndef _WIN32
        figures.peak_mb.push_back(peak_memory_mb());
#endif
        check_outputs(calls, "the program");
        // The time runs from the click to the completion message, which on_message stamped.
        const double program = ended - started;
        const double own = at_end.self - at_start.self;
        const double children = at_end.children - at_start.children;

        bare_batch();
        // Round 1 uses bare_s[0] and bare_s[1]: bare runs of 10.0 s and 10.4 s give 10.2, so a
        // program time of 10.3 s gives a ratio of about 1.0098.
        const double bare = (figures.bare_s[round - 1] + figures.bare_s[round]) / 2;
        figures.program_s.push_back(program);
        figures.ratio.push_back(program / bare);
        figures.own_cpu_s.push_back(own);
        figures.children_cpu_s.push_back(children);
        // A round whose children used no CPU adds no ratio, which avoids dividing by zero;
        // cpu_ratio can then hold fewer values than rounds.
        if (children > 0)
            figures.cpu_ratio.push_back(own / children);
        char line[160];
        std::snprintf(
            line, sizeof line,
            "round %d: program %.2f s, bare %.2f s before and %.2f s after; own CPU %.3f s, "
            "children's %.2f s",
            round, program, figures.bare_s[round - 1], figures.bare_s[round], own, children);
        note(line);
    }
    return figures;
}

#ifndef _WIN32
// ---- Cancel --------------------------------------------------------------------------------

std::vector<double> measure_cancel(Windows &forms, const std::string &input, const std::string &out)
{
    forms.clear_list();
    forms.main.add_file_b(input);
    QPushButton *cancel = forms.find<QPushButton>("Button1", &forms.progress);

    std::vector<double> latencies;
    for (int run = 0; run < kCancelRuns; ++run) {
        empty_folder(out);
        std::optional<EndWatch> watch;
        double clicked = 0;
        double removal_seen = 0;
        // Presses Cancel from inside the batch's pump once the removal run is well under way.
        QTimer canceller;
        // Every 5 ms, from inside the batch's message pump, this first looks for the child running
        // the removal. Once it has been found and has run for 0.8 s, it clicks Cancel once.
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (removal_seen == 0) {
                for (const int pid : children()) {
                    // The removal run is told from the probe by this filter name in its command
                    // line.
                    if (command_line(pid).find("mpdecimate") != std::string::npos) {
                        removal_seen = now();
                        watch.emplace(pid);
                    }
                }
                return;
            }
            if (now() - removal_seen < 0.8)
                return;
            canceller.stop();
            clicked = now();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        canceller.start(5);
        forms.process(out);
        canceller.stop();
        // A run fails if the removal was never seen or Cancel was never clicked.
        if (!watch || clicked == 0)
            fail("Cancel was not pressed during the removal run");
        const double ended = watch->ended();
        // Gives a stray message time to appear, since Cancel must end the batch without one.
        QTest::qWait(50);
        if (!forms.messages.empty())
            fail("a message after Cancel: " + forms.messages.front());
        // Latency in milliseconds, from the click to the moment the watched child ended.
        latencies.push_back((ended - clicked) * 1000);
    }
    return latencies;
}

// The same removal run started bare and killed: how long the tool itself takes to end.
std::vector<double> measure_kill(const std::vector<std::string> &removal, const std::string &out)
{
    std::vector<double> latencies;
    for (int run = 0; run < kCancelRuns; ++run) {
        empty_folder(out);
        const int pid = spawn(kFfmpeg, removal);
        if (pid < 0)
            fail("could not start the tool");
        // Waits 0.8 s, as the Cancel run does, so the tool is killed at a comparable point in its
        // work.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EndWatch watch(pid);
        const double killed = now();
        ::kill(pid, SIGKILL);
        // The tool's end time is read before wait_clean reaps the process.
        latencies.push_back((watch.ended() - killed) * 1000);
        wait_clean(pid);
    }
    return latencies;
}

#endif

// ---- A large folder ------------------------------------------------------------------------

std::vector<double> measure_folder(Windows &forms, const std::string &folder)
{
    fs::create_directories(folder);
    for (int n = 0; n < kFolderFiles; ++n) {
        char name[32];
        // n = 7 gives "/clip0007.mp4"; each file holds one byte.
        std::snprintf(name, sizeof name, "/clip%04d.mp4", n);
        std::ofstream(folder + name) << "x";
    }
    QToolButton *button = forms.find<QToolButton>("btn_openfolder");
    std::vector<double> times;
    for (int run = 0; run < kFolderRuns; ++run) {
        forms.clear_list();
        forms.folder_answer = QString::fromStdString(folder);
        const double start = now();
        QTest::mouseClick(button, Qt::LeftButton);
        // The list fills from the event loop, so events are pumped until every row is there or 60
        // seconds have passed.
        while (forms.rows() < kFolderFiles && now() - start < 60)
            QCoreApplication::processEvents();
        times.push_back(now() - start);
        if (forms.rows() != kFolderFiles)
            fail("the folder's files did not all reach the list");
    }
    forms.clear_list();
    return times;
}

// ---- The table -----------------------------------------------------------------------------

std::string first_line(const std::string &text)
{
    // Without a newline, find returns npos and the whole text comes back.
    return text.substr(0, text.find('\n'));
}

void row(const char *label, const std::vector<double> &values, const char *format, double goal,
         const char *goal_text)
{
    const Summary s = summarize(values);
    char median[32], low[32], high[32];
    std::snprintf(median, sizeof median, format, s.median);
    std::snprintf(low, sizeof low, format, s.min);
    std::snprintf(high, sizeof high, format, s.max);
    // A goal of 0 or less prints no verdict. Otherwise the median is compared, so 1.01 against a
    // goal of 1.02 is "met".
    const char *verdict = goal <= 0 ? "" : (s.median <= goal ? "met" : "MISSED");
    std::printf("%-48s %10s %10s %10s   %-9s %s\n", label, median, low, high, goal_text, verdict);
}

} // namespace

int main(int argc, char **argv)
{
#ifndef _WIN32
    // Checked before the options, so the usage check never rejects the child's own argument.
    if (argc == 2 && std::strcmp(argv[1], kStartupMode) == 0)
        return start_up_child();
#endif
    for (int i = 1; i < argc; ++i) {
        // A count that is missing, zero or not a number makes atoi yield 0 or less, so the usage
        // line is printed and the exit status is 2.
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
            return 2;
        }
    }

#ifdef _WIN32
    if (!fs::exists(client_path()))
        fail(client_path() + " is missing (scripts/benchmark.sh --windows puts FFmpeg there)");
    // The offscreen platform lets windows be exposed without a display; it must be set before any
    // application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    std::error_code error;
    // On failure, canonical with an error code returns an empty path, so a missing client also
    // ends here.
    if (fs::canonical(client_path(), error) != fs::canonical(kFfmpeg))
        fail(client_path() + " is not " + kFfmpeg + " (scripts/benchmark.sh puts it there)");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The binary's own path, so measure_start_up can rerun it in child mode.
    const std::string self = fs::canonical("/proc/self/exe").string();
#endif

    const std::string work = (fs::current_path() / "benchmark-work").string();
    fs::remove_all(work);
    const std::string in = work + "/in", out = work + "/out";
    fs::create_directories(in);

    note("making the clips");
    std::vector<std::string> inputs;
    for (int n = 1; n <= 3; ++n) {
        inputs.push_back(in + "/clip" + std::to_string(n) + ".mp4");
        // Clip n repeats frame 50·n through frame 50·n + 200; n = 2 repeats frame 100 through
        // frame 300.
        make_clip(inputs.back(), "640x480", 20, 50 * n, 50 * n + 200);
    }
    inputs.push_back(in + "/clip4.webm");
    make_clip(inputs.back(), "320x240", 3, 25, 50);

    note("the probe's parse");
    const std::vector<double> parse1 = measure_parse(1 << 20);
    // 2 << 20 is 2,097,152 bytes.
    const std::vector<double> parse2 = measure_parse(2 << 20);
    const std::vector<double> parse4 = measure_parse(4 << 20);

#ifndef _WIN32
    note("start-up");
    const StartupFigures startup = measure_start_up(self);
#endif

    int app_argc = 1;
    char app_name[] = "quelvane-benchmark";
    char *app_argv[] = {app_name, nullptr};
    // Created only after the start-up runs; each child builds its own application object.
    Application app(app_argc, app_argv);
    Windows forms;

    note("the batch, bare (B) and through the program (A), B A B ... B, " + std::to_string(rounds)
         + " rounds");
    const BatchFigures batch = measure_batch(forms, inputs, out);
#ifdef _WIN32
    // Windows under Wine reports no CPU times of other processes: the script measures the
    // tool's from Linux with these command lines, one argument a line, a blank line after each.
    std::ofstream listed("tool-calls.txt", std::ios::binary);
    for (const std::vector<std::string> &call : batch.calls) {
        for (const std::string &arg : call)
            listed << arg << '\n';
        listed << '\n';
    }
#else
    note("Cancel");
    const std::vector<double> cancel = measure_cancel(forms, inputs.front(), out);
    const std::vector<double> kill = measure_kill(batch.first_removal, out);
#endif
    note("a folder of " + std::to_string(kFolderFiles) + " files");
    const std::vector<double> folder = measure_folder(forms, work + "/many");

    const std::string version = first_line(testing::run_program(kFfmpeg, {"-version"}).output);
    std::printf("\nQuelvane benchmark: %u cores, %s\n", std::thread::hardware_concurrency(),
                version.substr(0, version.find(" Copyright")).c_str());
    std::printf("batch: 3 x 20 s 640x480 MP4 (H.264, 8 s frozen each) and 1 x 3 s 320x240 WEBM "
                "(VP9); %d rounds, B A B ... B\n\n",
                rounds);
    std::printf("%-48s %10s %10s %10s   %-9s %s\n", "figure", "median", "min", "max", "goal", "");
#ifdef _WIN32
    // The Windows goal is looser than the other platforms' 1.02.
    row("1 batch wall time, program / bare around it", batch.ratio, "%.4f", 1.05, "<= 1.05");
#else
    row("1 batch wall time, program / bare around it", batch.ratio, "%.4f", 1.02, "<= 1.02");
#endif
    row("    program (s)", batch.program_s, "%.2f", 0, "");
    row("    bare (s), the runs before and after", batch.bare_s, "%.2f", 0, "");
#ifdef _WIN32
    row("2 own CPU (s), the tool's measured from Linux", batch.own_cpu_s, "%.3f", 0, "");
#else
    row("2 own CPU / children's CPU", batch.cpu_ratio, "%.5f", 0.01, "<= 0.01");
    row("    own CPU (s)", batch.own_cpu_s, "%.3f", 0, "");
    row("    children's CPU (s)", batch.children_cpu_s, "%.2f", 0, "");
    row("    children's CPU run bare (s)", batch.bare_cpu_s, "%.2f", 0, "");
    row("3 Cancel: click to the child's end (ms)", cancel, "%.1f", 50, "<= 50");
    row("    the tool's own end after SIGKILL, bare (ms)", kill, "%.1f", 0, "");
    row("4 start-up: process start to window shown (s)", startup.shown, "%.3f", 0.5, "<= 0.5");
    row("    of it the banner check (s)", startup.check, "%.3f", 0, "");
    row("    of it up to the application object (s)", startup.app, "%.3f", 0, "");
    row("5 peak resident memory in the batch (MB)", batch.peak_mb, "%.1f", 80, "<= 80");
#endif
    row("6 probe accumulate + parse, 1 MB (ms)", parse1, "%.2f", 0, "");
    row("    2 MB (ms)", parse2, "%.2f", 10, "<= 10");
    row("    4 MB (ms)", parse4, "%.2f", 0, "");
    row("  add a folder of 2,000 files (s)", folder, "%.3f", 1, "<= 1");

#ifndef _WIN32
    // Under Wine the work folder is kept, because the script runs the listed calls again on the
    // clips.
    fs::remove_all(work); // under Wine the script runs the calls once more on the clips
#endif
    return 0;
}
