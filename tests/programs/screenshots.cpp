// Not a test: writes pictures of the main window with a few rows and of the progress dialog
// under way into the folder given as the first argument. Given a video as well, the dialog is
// drawn as a real batch on that video shows it, with the tool at its place, then cancelled.
#include "about/p_about.h"
#include "batch/gauge.h"
#include "batch/p_progress.h"
#include "mainwin/choosers.h"
#include "mainwin/p_main.h"
#include "platform/qt/message_box.h"
#include "startup/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget &window, const QString &path)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(200);
    return window.grab().save(path);
}

// Processes `video` into `copies` through the windows and saves the dialog once a third of the
// file is done; then presses Cancel.
bool save_real_run(Tmain &main, Tprogress &progress, const QString &video, const QString &copies,
                   const QString &path)
{
    const quelvane::ChooserCapture chooser(
        [&](const QString &, const QString &) { return std::optional<QString>(copies); });
    main.add_file_b(QFile::encodeName(video).toStdString());
    // A message would end the run early: it is told, not shown.
    const quelvane::MessageCapture messages([](const quelvane::Message &m) {
        std::fprintf(stderr, "%s\n", m.text.toLocal8Bit().constData());
    });
    bool saved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!progress.isVisible() || progress.findChild<TGauge *>("Gauge1")->value() < 33)
            return;
        watch.stop();
        QTest::qWait(300); // the clock label catches up
        saved = progress.grab().save(path);
        progress.findChild<QPushButton *>("Button1")->click();
    });
    watch.start(20);
    // The buttons' handlers run from the event loop.
    main.findChild<QPushButton *>("BitBtn1")->click();
    QTest::qWaitFor([&] { return saved && !progress.isVisible(); }, 10 * 60 * 1000);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    quelvane::Application app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: screenshots FOLDER [VIDEO]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    QTemporaryDir scratch;
    QDir videos(scratch.path());
    videos.mkdir("Videos");
    videos.cd("Videos");
    const struct {
        const char *name;
        qint64 bytes;
    } files[] = {{"Holiday at the lake.mp4", 48'213'504},
                 {"garden-camera-0412.avi", 1'536'000},
                 {"Lecture 3 - Fourier series and the discrete transform, recorded in the main "
                  "hall on a Tuesday morning.mkv",
                  734'003'200},
                 {"doorbell.MOV", 512}};
    Tmain main;
    Tabout about;
    Tprogress progress(main, quelvane::client_path());
    main.set_dialogs(&about, &progress);
    for (const auto &file : files) {
        QFile video(videos.filePath(file.name));
        if (!video.open(QIODevice::WriteOnly) || !video.resize(file.bytes))
            return 1;
        video.close();
        main.add_file_b(QFile::encodeName(video.fileName()).toStdString());
    }

    bool ok = save(main, out.filePath("main-window.png"));

    if (argc == 3) {
        main.findChild<QPushButton *>("btn_clear")->click();
        QCoreApplication::processEvents();
        ok = save_real_run(main, progress, QString::fromLocal8Bit(argv[2]), scratch.path(),
                           out.filePath("progress.png"))
             && ok;
        return ok ? 0 : 1;
    }

    // The dialog as a batch shows it on its way through the third file, without running one.
    progress.reset();
    progress.show();
    progress.findChild<QTimer *>("timer_do")->stop();
    progress.findChild<QLabel *>("label_filename")
        ->setText("Current File: " + videos.filePath(files[2].name));
    progress.set_label1("Process 00:12:41.36 ......");
    progress.set_gauge1(47);
    progress.set_gauge2(48);
    ok = save(progress, out.filePath("progress.png")) && ok;
    progress.hide();

    ok = save(about, out.filePath("about.png")) && ok;
    return ok ? 0 : 1;
}
