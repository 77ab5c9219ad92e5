// The main window and the About dialog through their real controls: the list and how it is
// filled, the count label, the menu, the layout.
#include "batch/elided_label.h"
#include "batch/gauge.h"
#include "mainwin/file_rules.h"
#include "startup/application.h"
#include "tests/gui/forms_fixture.h"
#include "tests/support/support.h"
#include "version.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace quelvane {
namespace {

using testing::ScratchDir;

// A file of `bytes` bytes; sparse, so big sizes cost nothing.
std::string sized_file(const ScratchDir &dir, const std::string &name, qint64 bytes)
{
    // Opening write-only creates the file or empties an existing one, and resize then sets its
    // length. A failure is only recorded by EXPECT_TRUE, and the path is still returned, so the
    // test goes on and its size checks show the problem.
    const std::string path = dir.file(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
    return path;
}

// Shorthand for comparing std::string paths with the QString texts of cells and messages.
// fromStdString reads the bytes as UTF-8.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Builds on FormsTest, whose members the tests below use: the forms main, about and progress, the
// list, the cell and click helpers, and the recorded answers and messages. Each test sets
// files_answer or folder_answer before clicking, and the choosers answer with those values.
class MainWindow : public testing::FormsTest {
protected:
    // Sends a drop of `paths` (local files) onto `target` and tells whether the drag was taken.
    bool drop_on(QWidget *target, const QList<QUrl> &urls)
    {
        // The enter and the drop share one QMimeData, so the drop carries exactly the URLs the
        // enter was judged on.
        QMimeData data;
        data.setUrls(urls);
        // A point in the target's own coordinates. For the list's viewport it lies over the rows.
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The drop is sent even when the enter was refused. The row count, not only the return
        // value, shows whether the target acted on it.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted();
    }
    // Keeps the order of `paths`, so tests can check that rows follow the drop order.
    static QList<QUrl> local(const std::vector<std::string> &paths)
    {
        QList<QUrl> urls;
        for (const std::string &path : paths)
            urls.push_back(QUrl::fromLocalFile(q(path)));
        return urls;
    }
    // Empty until the list first changes; after that it reads "N Files".
    QString count_label() const { return find<QLabel>("label_totalfiles")->text(); }
};

TEST_F(MainWindow, ControlsStandWhereTheyBelong)
{
    // The version macro is a string literal that joins the title literal at compile time.
    EXPECT_EQ(main.windowTitle(), "Quelvane " QUELVANE_VERSION);
    EXPECT_EQ(main.centralWidget()->size(), QSize(868, 401));
    // Equal minimum and maximum sizes fix the window size, which matches the missing maximize
    // button checked next.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(main.font().pointSize(), 8);
    // Every form opens in the middle of the screen (the main window within the few pixels its
    // menu bar settles by once shown).
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // All three forms are checked, allowing a Manhattan distance of 4 pixels between their centre
    // and the screen's centre.
    for (const QWidget *form : {static_cast<QWidget *>(&main), static_cast<QWidget *>(&about),
                                static_cast<QWidget *>(&progress)})
        EXPECT_LE((form->geometry().center() - middle).manhattanLength(), 4)
            << form->objectName().toStdString();

    // One row per control: its object name, its geometry in its parent, and its tooltip. An empty
    // hint means no tooltip is set.
    const struct {
        const char *name;
        QRect place;
        const char *hint;
    } controls[] = {
        {"ListView1", {5, 7, 786, 332}, "Drag audio files and drop here"},
        {"btn_add", {807, 20, 40, 40}, "Add"},
        {"btn_openfolder", {807, 72, 40, 40}, "Add Files from Folder"},
        {"btn_remove", {807, 139, 40, 40}, "Remove"},
        {"btn_clear", {807, 191, 40, 40}, "Clear"},
        {"BitBtn1", {345, 351, 139, 39}, ""},
        {"cbk_videoformatconverting", {529, 362, 168, 19}, ""},
    };
    // SCOPED_TRACE names the control in any failure. ASSERT_NE ends the test before a missing
    // control would be dereferenced.
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        const QWidget *control = find<QWidget>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.place);
        EXPECT_EQ(control->toolTip(), c.hint);
    }
    EXPECT_EQ(find<QWidget>("btn_openfolder")->focusPolicy(), Qt::NoFocus);
    // The caption begins with a space, next to the button's icon.
    EXPECT_EQ(find<QPushButton>("BitBtn1")->text(), " Process");
    EXPECT_FALSE(find<QPushButton>("BitBtn1")->icon().isNull());
    EXPECT_FALSE(find<QPushButton>("btn_add")->icon().isNull());
    EXPECT_EQ(find<QCheckBox>("cbk_videoformatconverting")->text(), "Video Format Converting");
    EXPECT_FALSE(find<QCheckBox>("cbk_videoformatconverting")->isChecked());
    EXPECT_EQ(find<QLabel>("label_totalfiles")->pos(), QPoint(17, 363));
    // Empty before any file is added. The "0 Files" text appears only after a remove or a clear,
    // as a later test shows.
    EXPECT_EQ(count_label(), "");
    const QWidget *formats = find<QWidget>("cb_videoformat");
    EXPECT_EQ(formats->pos(), QPoint(698, 360));
    EXPECT_EQ(formats->width(), 68);

    // Column 0 holds the path and column 1 the size text. One row is selected at a time, and cells
    // cannot be edited.
    QTableWidget *files = list();
    EXPECT_EQ(files->horizontalHeaderItem(0)->text(), "Files");
    EXPECT_EQ(files->horizontalHeaderItem(1)->text(), "Size");
    EXPECT_EQ(files->columnWidth(0), 660);
    EXPECT_EQ(files->columnWidth(1), 110);
    EXPECT_EQ(files->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(files->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(files->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(files->isSortingEnabled());
    EXPECT_TRUE(files->showGrid());

    // The hint shows over the rows too.
    QHelpEvent help(QEvent::ToolTip, QPoint(30, 30),
                    files->viewport()->mapToGlobal(QPoint(30, 30)));
    // A ToolTip help event is sent straight to the viewport, so the rows show the list's own hint.
    // hideText clears it afterwards, so it does not carry into later checks.
    QApplication::sendEvent(files->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Drag audio files and drop here");
    QToolTip::hideText();
}

TEST_F(MainWindow, TheFormatListHoldsTheFourteenPatterns)
{
    const auto *formats = find<QComboBox>("cb_videoformat");
    // ASSERT, because the loop below indexes both the combo box and the pattern list by the same
    // position.
    ASSERT_EQ(formats->count(), 14);
    EXPECT_FALSE(formats->isEditable());
    EXPECT_EQ(formats->maxVisibleItems(), 100);
    EXPECT_EQ(formats->currentText(), "*.AVI");
    // Each combo item must equal the pattern at the same position in the split video_patterns
    // string.
    const auto patterns = split_patterns(video_patterns);
    for (int i = 0; i < formats->count(); ++i)
        EXPECT_EQ(formats->itemText(i), q(patterns[static_cast<std::size_t>(i)]));
    // With the box checked, convert_format reports true, and format_text gives the current item,
    // which by default is the first.
    find<QCheckBox>("cbk_videoformatconverting")->setChecked(true);
    EXPECT_EQ(main.format_text(), "*.AVI");
    EXPECT_TRUE(main.convert_format());
}

TEST_F(MainWindow, TheMenusAndTheirItems)
{
    const QList<QAction *> menus = main.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    // The menu captions are padded with a space on each side.
    EXPECT_EQ(menus[0]->text(), " File ");
    EXPECT_EQ(menus[1]->text(), " Help ");
    const QList<QAction *> file_items = menus[0]->menu()->actions();
    ASSERT_EQ(file_items.size(), 3);
    EXPECT_EQ(file_items[0]->text(), "Load File");
    EXPECT_TRUE(file_items[1]->isSeparator());
    EXPECT_EQ(file_items[2]->text(), "Exit");
    const QList<QAction *> help_items = menus[1]->menu()->actions();
    ASSERT_EQ(help_items.size(), 1);
    EXPECT_EQ(help_items[0]->text(), "About");

    // Load File is the Add button's command.
    const ScratchDir dir;
    // The open dialog in this fixture returns files_answer. 2048 bytes is shown as "2 KB".
    files_answer = {q(sized_file(dir, "menu.avi", 2048))};
    main.findChild<QAction *>("LoadFile1")->trigger();
    // wait_for polls until the row appears or it gives up, and the ASSERT stops the test if it
    // gave up.
    ASSERT_TRUE(wait_for([&] { return list()->rowCount() == 1; }));
    EXPECT_EQ(cell(0, 1), "2 KB");

    // Exit closes the main window, which is checked through its visibility.
    main.findChild<QAction *>("Exit1")->trigger();
    EXPECT_TRUE(wait_for([&] { return !main.isVisible(); }));
}

TEST_F(MainWindow, TheOpenDialogAddsEachChosenFileWithItsSize)
{
    const ScratchDir dir;
    // Four answers, where the last repeats the first, to show that duplicates are kept.
    files_answer
        = {q(sized_file(dir, "big.avi", 1'536'000)), q(sized_file(dir, "half.mkv", 512)),
           q(sized_file(dir, "notes.txt", 1536)), q(sized_file(dir, "big.avi", 1'536'000))};
    click("btn_add");

    ASSERT_EQ(list()->rowCount(), 4);
    // No extension test here; the same file twice gives two rows.
    const QStringList sizes = {"1,500 KB", "0 KB", "2 KB", "1,500 KB"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, 0), files_answer[row]);
        EXPECT_EQ(cell(row, 1), sizes[row]);
        // Size cells are aligned right and centred vertically.
        EXPECT_EQ(list()->item(row, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
    // After a batch is added, the last added row is selected.
    EXPECT_EQ(selected_row(), 3);
    EXPECT_EQ(count_label(), "4 Files");
    // `shown` records every message the program reports. Empty means no error was reported.
    EXPECT_TRUE(shown.isEmpty());

    // A cancelled dialog adds nothing.
    files_answer.clear();
    click("btn_add");
    EXPECT_EQ(list()->rowCount(), 4);
}

TEST_F(MainWindow, OneFileShowsOneFilesInTheCountLabel)
{
    const ScratchDir dir;
    files_answer = {q(sized_file(dir, "a.avi", 10))};
    click("btn_add");
    EXPECT_EQ(count_label(), "1 Files");
}

TEST_F(MainWindow, AFileThatCannotBeReadStopsTheDialogsFilesWithTheErrorReport)
{
    const ScratchDir dir;
    // This file is never created. Its name contains a space, as a typed name could.
    const std::string missing = dir.file("typed name.avi");
    files_answer
        = {q(sized_file(dir, "good.avi", 4096)), q(missing), q(sized_file(dir, "after.avi", 4096))};
    click("btn_add");

    // The missing file still gets a row, with no size, and the file after it is never reached: the
    // error ends the rest of the batch.
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), "4 KB");
    EXPECT_EQ(cell(1, 0), q(missing));
    EXPECT_EQ(cell(1, 1), "");
    // The selection stays on row 0, the last row that got a size, not on the failing row.
    EXPECT_EQ(selected_row(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].message.title, "Quelvane");
    EXPECT_EQ(shown[0].message.icon, MessageIcon::Error);
    EXPECT_EQ(shown[0].message.text,
              "Cannot open file \"" + q(missing) + "\". No such file or directory");

    // The program goes on as before.
    files_answer = {q(dir.file("after.avi"))};
    click("btn_add");
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(cell(2, 1), "4 KB");
    EXPECT_EQ(selected_row(), 2);
    EXPECT_EQ(count_label(), "3 Files");
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(MainWindow, DropsOnTheListPassTheExtensionTestInOrder)
{
    const ScratchDir dir;
    // clips.avi is a folder whose name passes the extension test, while plain folder does not pass
    // it.
    std::filesystem::create_directory(dir.file("plain folder"));
    std::filesystem::create_directory(dir.file("clips.avi"));
    const std::string txt = sized_file(dir, "a.txt", 100);
    const std::string mp4 = sized_file(dir, "b.mp4", 2048);
    const std::string mp = sized_file(dir, "c.MP", 3072);
    const std::string avi = sized_file(dir, "d.avi", 1024);

    // After the insert, the drop holds a.txt, a remote https URL, b.mp4, plain folder and c.MP, in
    // that order.
    QList<QUrl> urls = local({txt, mp4, dir.file("plain folder"), mp});
    urls.insert(1, QUrl("https://example.org/e.avi"));
    // The drag is taken even though most of its entries are skipped. Only b.mp4 and c.MP pass, and
    // they keep their drop order.
    EXPECT_TRUE(drop_on(list()->viewport(), urls));
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), q(mp4));
    EXPECT_EQ(cell(0, 1), "2 KB");
    EXPECT_EQ(cell(1, 0), q(mp));
    EXPECT_EQ(cell(1, 1), "3 KB");
    EXPECT_EQ(count_label(), "2 Files");

    // A folder named like a video gets a row without size, also when the drop names it with a
    // closing separator; the rest of the drop is skipped.
    drop_on(list()->viewport(), local({dir.file("clips.avi") + "/", avi}));
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(cell(2, 0), q(dir.file("clips.avi")));
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_TRUE(shown.isEmpty());

    // Only drops on the list count.
    drop_on(main.centralWidget(), local({avi}));
    drop_on(find<QWidget>("btn_add"), local({avi}));
    EXPECT_EQ(list()->rowCount(), 3);

    // Text alone is no drop of files.
    QMimeData text;
    text.setText(q(avi));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(MainWindow, AFolderAddsItsVideoFilesButNotItsSubfolders)
{
    const ScratchDir dir;
    // Only the top level is read: sub/deep.avi stays out, and so does clips.avi, a folder whose
    // name looks like a video.
    sized_file(dir, "one.avi", 1024);
    sized_file(dir, "two.WEBM", 2048);
    sized_file(dir, "readme.txt", 10);
    std::filesystem::create_directory(dir.file("clips.avi"));
    std::filesystem::create_directory(dir.file("sub"));
    sized_file(dir, "sub/deep.avi", 10);

    // folder_answer is the folder the chooser returns.
    folder_answer = q(dir.path());
    click("btn_openfolder");

    // folder_starts records the start folder each folder chooser opened with. There is one chooser
    // here, and it started from an empty path.
    EXPECT_EQ(folder_starts, QStringList{""});
    ASSERT_EQ(list()->rowCount(), 2);
    // Sorted so the check does not depend on the order the folder listing gives.
    QStringList rows = {cell(0, 0), cell(1, 0)};
    rows.sort();
    // two.WEBM passes with an upper-case extension. readme.txt does not.
    EXPECT_EQ(rows, (QStringList{q(dir.file("one.avi")), q(dir.file("two.WEBM"))}));
    EXPECT_EQ(count_label(), "2 Files");

    // Cancelled, or a choice that is no folder: nothing added.
    folder_answer.reset();
    click("btn_openfolder");
    folder_answer = q(dir.file("one.avi"));
    click("btn_openfolder");
    EXPECT_EQ(list()->rowCount(), 2);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindow, AFolderEntryThatCannotBeReadGoesToTheErrorReport)
{
#ifdef _WIN32
    GTEST_SKIP() << "Made with a dangling link, which Windows lets only privileged users make "
                    "and Wine does not make at all";
#endif
    const ScratchDir dir;
    // The link dangling.mov points at gone, which is never created, so the entry is listed but
    // cannot be opened.
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling.mov"));
    folder_answer = q(dir.path());
    click("btn_openfolder");

    // The entry still gets a row, with an empty size, and the report names the link's own path.
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].message.text, "Cannot open file \"" + q(dir.file("dangling.mov"))
                                         + "\". No such file or directory");
}

#ifndef Q_OS_WIN
TEST_F(MainWindow, ANameThatIsNoValidTextKeepsItsBytesOrIsRefused)
{
    const ScratchDir dir;
    // Written byte for byte: Qt's own file names would be text.
    const std::string latin1 = dir.write("caf\xe9.mp4", std::string(1024, 'a'));
    // The name the first one reads as, once its byte is replaced: another file.
    const std::string twin = dir.write("caf\xef\xbf\xbd.mp4", std::string(2048, 'b'));
    // The ASSERT guards the test's premise under the running locale: decoding must put a
    // replacement character into the shown name.
    const QString shown_name = QString::fromLocal8Bit(latin1);
    ASSERT_TRUE(shown_name.contains(QChar::ReplacementCharacter));

    SCOPED_TRACE("from its folder, and dropped");
    folder_answer = q(dir.path());
    click("btn_openfolder");
    QList<QUrl> urls
        = {QUrl::fromEncoded("file://" + QByteArray::fromStdString(latin1).toPercentEncoding("/"))};
    drop_on(list()->viewport(), urls);
    // The folder gives two rows, latin1 and twin, and the drop gives a third for latin1 again.
    ASSERT_EQ(list()->rowCount(), 3);
    std::vector<std::string> paths;
    for (int row = 0; row < 3; ++row)
        paths.push_back(main.file_path(row));
    // Only the two rows from the folder are sorted. The dropped row stays last.
    std::sort(paths.begin(), paths.begin() + 2);
    EXPECT_EQ(paths, (std::vector<std::string>{latin1, twin, latin1}));
    // The cell shows the decoded name, while file_path above still holds the original bytes.
    EXPECT_EQ(cell(2, 0), shown_name);
    EXPECT_EQ(cell(2, 1), "1 KB");
    EXPECT_TRUE(shown.isEmpty());

    SCOPED_TRACE("from the open dialog, which gives text only");
    // The open dialog can only answer with text, which does not lead back to one set of bytes. The
    // program refuses it without adding a row.
    files_answer = {shown_name};
    click("btn_add");
    EXPECT_EQ(list()->rowCount(), 3);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].message.text,
              "Cannot open file \"" + shown_name + "\". " + QString::fromLatin1(kInexactFileName));

    SCOPED_TRACE("a folder of such a name");
    std::filesystem::create_directory(dir.file("d\xe9j\xe0"));
    // The folder chooser is also text only, so this name reaches the program in its decoded form
    // and is refused with the folder message.
    folder_answer = QString::fromLocal8Bit(dir.file("d\xe9j\xe0"));
    click("btn_openfolder");
    EXPECT_EQ(list()->rowCount(), 3);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].message.text.startsWith("Cannot open folder \""));
    EXPECT_TRUE(shown[1].message.text.endsWith(QString::fromLatin1(kInexactFolderName)));

    SCOPED_TRACE("the same folder chosen for the output");
    // Process asks for an output folder and gets folder_answer, which still holds the undecodable
    // folder, so the same error follows.
    click("BitBtn1");
    ASSERT_EQ(shown.size(), 3);
    // One route for every command's error: the application's report.
    EXPECT_EQ(shown[2].message.text, shown[1].message.text);
    EXPECT_EQ(shown[2].message.title, shown[1].message.title);
    EXPECT_EQ(shown[2].message.title, "Quelvane");
    EXPECT_FALSE(shown[2].progress_visible);
    // The failed choice leaves output_folder empty, and the progress dialog was not visible when
    // the error was shown.
    EXPECT_EQ(main.output_folder, "");
}

TEST_F(MainWindow, APipeIsNeverOpenedAndGetsTheErrorReport)
{
    const ScratchDir dir;
    const std::string pipe = dir.file("pipe.mp4");
    // mkfifo makes a named pipe with read and write rights for the owner only. The ASSERT stops
    // the test if it could not be made.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const char *way : {"dialog", "folder"}) {
        SCOPED_TRACE(way);
        // Each way starts from an empty message record and an empty list, so the counts below
        // belong to that way alone.
        shown.clear();
        click("btn_clear");
        // Opening the pipe would block right here, with nobody to write to it.
        if (std::string(way) == "dialog") {
            files_answer = {q(pipe)};
            click("btn_add");
        } else {
            folder_answer = q(dir.path());
            click("btn_openfolder");
        }
        // The pipe gets a row with no size, like other files that cannot be read.
        ASSERT_EQ(list()->rowCount(), 1);
        EXPECT_EQ(cell(0, 1), "");
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].message.text,
                  "Cannot open file \"" + q(pipe) + "\". Not a regular file");
    }
}
#endif

TEST(MessageBox, ShowsItsTextAsPlainTextUnderTheTitleAsItReads)
{
    struct Seen {
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
    };
    // The text contains tags and an entity. Plain-text format must show them as written instead of
    // rendering them.
    const QString text = "Process error! /out/<b>bold</b> &amp; <img src=x>.mp4: Permission denied";
    for (const QString &title : {QString(), QString("Error")}) {
        SCOPED_TRACE(title.toStdString());
        std::optional<Seen> seen;
        // A zero timer fires once the modal box runs its own event loop. It reads the box and
        // accepts it, which lets show_message return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // If no message box is up, seen stays empty and the ASSERT below fails instead of
            // hanging.
            if (!box)
                return;
            seen = Seen{box->windowTitle(), box->text(), box->textFormat()};
            box->accept();
        });
        // Called with no parent and with the title under test, once empty and once "Error".
        show_message({nullptr, title, text, MessageIcon::Error});
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->format, Qt::PlainText);
        EXPECT_EQ(seen->text, text);
        // An empty title would show the program's file name on the title bar.
        EXPECT_EQ(seen->title, title.isEmpty() ? " " : title);
    }
}

TEST(Choosers, QtsFileDialogsKeepNoSettingsBetweenRuns)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps Qt's settings in the registry, which the program cannot move";
#endif
    // The user's configuration folder is the test's own, before Qt has looked for it.
    const ScratchDir config;
    // XDG_CONFIG_HOME points to a folder that is never created, so any settings Qt writes would
    // create it.
    testing::set_environment("XDG_CONFIG_HOME", config.file("config"));
    // The folder of Qt's own user settings file shows where Qt looks for configuration. It equals
    // the new folder only if Qt had not looked earlier in this process.
    const QString folder
        = QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, "QtProject").fileName())
              .absolutePath();
    ASSERT_EQ(folder, q(config.file("config"))) << "Qt looked for it before this test";

    const ScratchDir dir;
    const std::string video = sized_file(dir, "a.avi", 1024);
    // Answers the dialog that is up with `choice` and OK.
    const auto answer = [](const QString &choice) {
        QTimer::singleShot(0, [choice] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // The answer must be scheduled before each chooser opens, because both choosers block
            // until the dialog closes.
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(choice);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    // Two runs, so the second run opens the choosers after the first run's dialogs have closed.
    for (int run = 0; run < 2; ++run) {
        std::string chosen;
        answer(q(dir.path()));
        // browse_folder returns true on OK and writes the chosen path into `chosen`.
        EXPECT_TRUE(browse_folder("Select", chosen));
        EXPECT_EQ(chosen, dir.path());
        answer(q(video));
        EXPECT_EQ(choose_files(nullptr, "Video Files (*.avi)"), QStringList{q(video)});
    }
    // The configuration folder still does not exist, so neither chooser saved any state.
    EXPECT_FALSE(std::filesystem::exists(config.file("config")));
    // Unset so that later tests do not inherit the scratch configuration folder.
    testing::unset_environment("XDG_CONFIG_HOME");
}

TEST_F(MainWindow, RemoveSelectsTheNextRowAndClearEmptiesTheList)
{
    const ScratchDir dir;
    // Three one-byte files. files_answer keeps all three names for the second Add below.
    for (const char *name : {"a.avi", "b.avi", "c.avi"})
        files_answer.push_back(q(sized_file(dir, name, 1)));
    click("btn_add");
    list()->selectRow(1);

    // Removing the middle row moves c.avi up to row 1 and selects it there. Focus returns to the
    // list.
    click("btn_remove");
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), q(dir.file("c.avi")));
    EXPECT_EQ(selected_row(), 1);
    EXPECT_EQ(count_label(), "2 Files");
    EXPECT_TRUE(list()->hasFocus());

    click("btn_remove"); // the last row: the new last one is selected
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(selected_row(), 0);
    EXPECT_EQ(count_label(), "1 Files");

    click("btn_remove"); // the only row
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(selected_row(), -1);
    EXPECT_EQ(count_label(), "0 Files");

    // files_answer still holds the three names, so the list fills with three rows again.
    click("btn_add");
    list()->clearSelection();
    click("btn_remove"); // nothing selected: nothing happens
    EXPECT_EQ(list()->rowCount(), 3);

    click("btn_clear");
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(count_label(), "0 Files");
}

TEST_F(MainWindow, TheProgressDialogAndItsGauges)
{
    EXPECT_EQ(progress.size(), QSize(409, 145));
    // A single space keeps the title bar empty.
    EXPECT_EQ(progress.windowTitle(), " "); // shown as empty; "" would show the file's name
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowSystemMenuHint);
    const struct {
        const char *name;
        QRect place;
    } controls[] = {
        {"Gauge1", {14, 41, 381, 19}},
        {"Gauge2", {14, 85, 381, 19}},
        {"Button1", {156, 110, 89, 28}},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find<QWidget>(c.name, &progress)->geometry(), c.place);
    }
    EXPECT_EQ(find<QLabel>("label_filename", &progress)->text(), "Current File:");
    EXPECT_EQ(find<QLabel>("Label1", &progress)->text(), "Process ......");
    EXPECT_EQ(find<QLabel>("Label2", &progress)->text(), "Overall Progress");
    EXPECT_EQ(find<QPushButton>("Button1", &progress)->text(), "Cancel");
    // The 2 ms timer is not running while the dialog is idle.
    EXPECT_EQ(find<QTimer>("timer_do", &progress)->interval(), 2);
    EXPECT_FALSE(find<QTimer>("timer_do", &progress)->isActive());

    // A gauge shows the nearest end for a value outside its range.
    TGauge gauge(Qt::black);
    const struct {
        int given;
        int shown;
    } values[] = {{42, 42}, {-5, 0}, {100, 100}, {150, 100}, {0, 0}};
    for (const auto &v : values) {
        gauge.setValue(v.given);
        EXPECT_EQ(gauge.value(), v.shown) << v.given;
    }

    // The bar fills its share of the gauge; the value reads over the bar and beside it alike.
    const struct {
        int value;
        bool filled_at_quarter, filled_at_three_quarters;
    } fills[] = {{0, false, false}, {50, true, false}, {100, true, true}};
    // Sized like Gauge1 on the form, so the drawing matches what the dialog shows.
    gauge.resize(381, 19);
    for (const auto &f : fills) {
        SCOPED_TRACE(f.value);
        gauge.setValue(f.value);
        const QImage drawn = gauge.grab().toImage();
        const int middle = drawn.height() / 2;
        // At 50 the bar reaches past the quarter point but not the three-quarters point. At 100 it
        // covers both.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, middle) == Qt::black, f.filled_at_quarter);
        EXPECT_EQ(drawn.pixelColor(drawn.width() * 3 / 4, middle) == Qt::black,
                  f.filled_at_three_quarters);
        // The text's pixels differ from what lies under them.
        const QColor ground = f.value == 100 ? QColor(Qt::black) : QColor(Qt::white);
        // Counts differing pixels in a 30-pixel band around the centre, leaving out 3 rows at the
        // top and bottom. More than 10 means the value text was drawn.
        int text_pixels = 0;
        for (int x = drawn.width() / 2 - 15; x < drawn.width() / 2 + 15; ++x) {
            for (int y = 3; y < drawn.height() - 3; ++y)
                text_pixels += drawn.pixelColor(x, y) != ground;
        }
        EXPECT_GT(text_pixels, 10);
    }

    // A long file name keeps its start and its own name in sight.
    auto *file_label = find<ElidedLabel>("label_filename", &progress);
    const QString long_name
        = "Current File: /home/someone/" + QString("very long folder/").repeated(10) + "clip.avi";
    file_label->setText(long_name);
    // shown_text is the shortened text that is drawn, while text() keeps the full string set on
    // the label.
    const QString drawn_name = file_label->shown_text();
    EXPECT_TRUE(drawn_name.startsWith("Current File: /")) << drawn_name.toStdString();
    EXPECT_TRUE(drawn_name.endsWith("/clip.avi")) << drawn_name.toStdString();
    // The drawn form must fit within the label's width in the label's own font.
    EXPECT_LE(file_label->fontMetrics().horizontalAdvance(drawn_name), file_label->width());
    EXPECT_EQ(file_label->text(), long_name);

    progress.set_gauge1(70);
    progress.set_label1("Process 00:00:01.00 ......");
    // reset sets the gauge back to 0 and empties both labels, whatever was set before.
    progress.reset();
    EXPECT_EQ(find<TGauge>("Gauge1", &progress)->value(), 0);
    EXPECT_EQ(find<QLabel>("Label1", &progress)->text(), "");
    EXPECT_EQ(find<QLabel>("label_filename", &progress)->text(), "");
}

// Takes the links the About dialog hands to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Collects every URL passed to the slot, in the order it was opened.
    QList<QUrl> opened;
public slots:
    // Has the QUrl signature that setUrlHandler calls by name. Q_OBJECT makes the class need the
    // moc include at the end of the file.
    void open(const QUrl &url) { opened.push_back(url); }
};

TEST_F(MainWindow, AboutShowsTheYearAndOpensItsLinks)
{
    LinkCatcher links;
    // While these handlers are set, links opened with the https and mailto schemes go to the
    // catcher instead of to the desktop.
    QDesktopServices::setUrlHandler("https", &links, "open");
    QDesktopServices::setUrlHandler("mailto", &links, "open");

    QString notice;
    bool was_modal = false;
    // The About dialog is modal, and triggering its action returns only after the dialog closes,
    // so a 5 ms timer keeps checking until the dialog is up and then handles it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!about.isVisible())
            return;
        // Stopped first, so the clicks and the Return below run only once.
        answer.stop();
        was_modal = about.isModal();
        notice = about.findChild<QLabel *>("Label3")->text();
        QTest::mouseClick(about.findChild<QLabel *>("Label5"), Qt::LeftButton);
        QTest::mouseClick(about.findChild<QLabel *>("Label2"), Qt::LeftButton);
        QTest::keyClick(&about, Qt::Key_Return); // OK is the default button
    });
    answer.start(5);
    main.findChild<QAction *>("About1")->trigger();
    // Passes only if the dialog was modal and has closed after Return.
    ASSERT_TRUE(wait_for([&] { return was_modal && !about.isVisible(); }));

    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("mailto");
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(387, 140));
    EXPECT_EQ(about.findChild<QLabel *>("Label8")->text(), "Quelvane");
    EXPECT_TRUE(about.findChild<QLabel *>("Label8")->font().bold());
    // The notice ends with the current year, which the test reads when it runs.
    EXPECT_TRUE(notice.endsWith(QDate::currentDate().toString("yyyy")));
    ASSERT_EQ(links.opened.size(), 2);
    // Clicked first, so Label5's text, read as a URL, is the first link opened.
    EXPECT_EQ(links.opened[0], QUrl(about.findChild<QLabel *>("Label5")->text()));
    // Label2 shows an address, which opens with mailto: put in front of it.
    EXPECT_EQ(links.opened[1], QUrl("mailto:" + about.findChild<QLabel *>("Label2")->text()));
    EXPECT_EQ(about.findChild<QPushButton *>("Button1")->text(), "OK");
}

} // namespace
} // namespace quelvane

#include "test_main_window.moc"
