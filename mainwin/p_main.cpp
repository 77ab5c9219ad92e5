/*
 * Builds the fixed-size main window: a two-column list of paths and kilobyte sizes, buttons to
 * add, add from a folder, remove and clear, the Process button with the format choice, and a menu.
 * Files reach the list from the open dialog, the folder chooser or a drop on the list, and every
 * route ends in add_file_b, which keeps the path's exact bytes beside the shown text. The batch
 * reads the list and the format choice through the const accessors and shares the public fields;
 * set_dialogs must have run before Process or About, since both dialog pointers start out null.
 */
#include "mainwin/p_main.h"

#include "about/p_about.h"
#include "batch/p_progress.h"
#include "mainwin/choosers.h"
#include "mainwin/file_rules.h"
#include "platform/qt/message_box.h"
#include "platform/qt/ui.h"
#include "version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace quelvane;

namespace {

QIcon picture(const QString &name)
{
    QIcon icon;
    // Two sizes of the same art from the resources, so the icon can offer the sharper one on a
    // high-density screen.
    icon.addFile(QStringLiteral(":/art/%1.png").arg(name));
    icon.addFile(QStringLiteral(":/art/%1@2x.png").arg(name));
    return icon;
}

// Serves both QPushButton and QToolButton; the parent owns each button it makes.
template <class Button>
Button *picture_button(QWidget *parent, const char *name, const QString &hint, const QString &art,
                       const QRect &place)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(picture(art));
    button->setIconSize(QSize(24, 24));
    button->setGeometry(place);
    return button;
}

QString open_dialog_filter()
{
#ifdef Q_OS_WIN
    // The system's dialog already ignores letter case.
    QStringList patterns;
    for (const std::string &pattern : split_patterns(video_patterns))
        patterns << from_local(pattern);
    return QStringLiteral("Video Files (%1)").arg(patterns.join(QLatin1Char(' ')));
#else
    // Elsewhere the patterns go through case_blind_filter, since those dialogs may compare names
    // case-sensitively and would hide "clip.avi" behind "*.AVI".
    return QStringLiteral("Video Files (%1)").arg(from_local(case_blind_filter(video_patterns)));
#endif
}

// Connects a command. It runs from the event loop once the click or the menu is done with: a
// menu is closed before a dialog opens, and an error the command raises (a file that cannot be
// read) reaches the application's error report from there, without crossing the button's or the
// menu's event code.
template <class Sender, class Signal>
void command(Sender *sender, Signal signal, Tmain *main, void (Tmain::*handler)())
{
    QObject::connect(sender, signal, main, handler, Qt::QueuedConnection);
}

} // namespace

Tmain::Tmain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      Timer_endmsg(new QTimer(this))
{
    setObjectName("main");
    setWindowTitle("Quelvane " QUELVANE_VERSION);
    setFont(form_font());

    auto *client = new QWidget(this);
    client->setObjectName("client");
    // Children are placed by absolute geometry inside this fixed client; the fixed size constraint
    // set on the layout at the end makes the window take this size and refuse resizing.
    client->setFixedSize(868, 401);
    setCentralWidget(client);

    // Column 0 holds the shown path and, under Qt::UserRole, its exact bytes; column 1 holds the
    // size text. add_file_b and file_path both depend on this layout.
    ListView1 = new QTableWidget(0, 2, client);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(5, 7, 786, 332);
    ListView1->setToolTip("Drag audio files and drop here");
    ListView1->setHorizontalHeaderItem(0, new QTableWidgetItem("Files"));
    auto *size_header = new QTableWidgetItem("Size");
    size_header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ListView1->setHorizontalHeaderItem(1, size_header);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setSectionsClickable(false);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->setColumnWidth(0, 660);
    ListView1->setColumnWidth(1, 110);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setMinimumSectionSize(1);
    // The minimum of 1 lets a row be as short as one text line plus 4 pixels.
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->setShowGrid(true);
    ListView1->setSortingEnabled(false);
    ListView1->setWordWrap(false);
    ListView1->setTextElideMode(Qt::ElideMiddle); // a long path keeps its file name in sight
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setTabKeyNavigation(false);
    ListView1->setCornerButtonEnabled(false);
    // The selection stays as plain to see when the list loses the focus.
    QPalette palette = ListView1->palette();
    // Copies the active highlight colours onto the inactive group, so the selected row does not
    // fade when a button takes the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);
    // Only drops on the list count.
    ListView1->viewport()->setAcceptDrops(true);
    // Drag events go to the viewport rather than the table, so the filter sits there and
    // eventFilter answers only for it.
    ListView1->viewport()->installEventFilter(this);

    btn_add = picture_button<QPushButton>(client, "btn_add", "Add", "add", {807, 20, 40, 40});
    btn_openfolder = picture_button<QToolButton>(client, "btn_openfolder", "Add Files from Folder",
                                                 "folder", {807, 72, 40, 40});
    btn_openfolder->setFocusPolicy(Qt::NoFocus);
    btn_remove
        = picture_button<QPushButton>(client, "btn_remove", "Remove", "remove", {807, 139, 40, 40});
    btn_clear
        = picture_button<QPushButton>(client, "btn_clear", "Clear", "clear", {807, 191, 40, 40});

    label_totalfiles = new QLabel(client);
    label_totalfiles->setObjectName("label_totalfiles");
    place_label(*label_totalfiles, 17, 363, 300);

    BitBtn1 = new QPushButton(" Process", client);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setIcon(picture("process"));
    BitBtn1->setIconSize(QSize(20, 20));
    BitBtn1->setGeometry(345, 351, 139, 39);

    cbk_videoformatconverting = new QCheckBox("Video Format Converting", client);
    cbk_videoformatconverting->setObjectName("cbk_videoformatconverting");
    cbk_videoformatconverting->setGeometry(529, 362, 168, 19);

    cb_videoformat = new QComboBox(client);
    cb_videoformat->setObjectName("cb_videoformat");
    cb_videoformat->setMaxVisibleItems(100);
    // Each pattern is offered as it stands, so the first item and the starting choice is "*.AVI",
    // and format_text hands that text on unchanged.
    for (const std::string &pattern : split_patterns(video_patterns))
        cb_videoformat->addItem(from_local(pattern));
    cb_videoformat->setCurrentIndex(0);
    cb_videoformat->setGeometry(698, 360, 68, cb_videoformat->sizeHint().height());

    Timer_endmsg->setObjectName("Timer_endmsg");
    // Once started, the timer fires from the event loop about 2 ms later.
    Timer_endmsg->setInterval(2);

    QMenu *file_menu = menuBar()->addMenu(" File ");
    file_menu->setObjectName("File1");
    QAction *load_file = file_menu->addAction("Load File");
    load_file->setObjectName("LoadFile1");
    load_file->setShortcut(QKeySequence::Open);
    file_menu->addSeparator()->setObjectName("N1");
    QAction *exit = file_menu->addAction("Exit");
    exit->setObjectName("Exit1");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *help_menu = menuBar()->addMenu(" Help ");
    help_menu->setObjectName("Help1");
    QAction *about = help_menu->addAction("About");
    about->setObjectName("About1");
    about->setShortcut(QKeySequence::HelpContents);

    // Load File runs the same handler as the Add button, and every command goes through `command`,
    // so each one runs queued.
    command(load_file, &QAction::triggered, this, &Tmain::btn_addClick);
    command(exit, &QAction::triggered, this, &Tmain::Exit1Click);
    command(about, &QAction::triggered, this, &Tmain::About1Click);
    command(btn_add, &QPushButton::clicked, this, &Tmain::btn_addClick);
    command(btn_openfolder, &QToolButton::clicked, this, &Tmain::btn_openfolderClick);
    command(btn_remove, &QPushButton::clicked, this, &Tmain::btn_removeClick);
    command(btn_clear, &QPushButton::clicked, this, &Tmain::btn_clearClick);
    command(BitBtn1, &QPushButton::clicked, this, &Tmain::btn_fixClick);
    connect(Timer_endmsg, &QTimer::timeout, this, &Tmain::Timer_endmsgTimer);
    connect(ListView1, &QTableWidget::itemSelectionChanged, this, &Tmain::ListView1Change);
    // Setting a size in add_file_b emits dataChanged, so the count can follow a new row;
    // ListView1Change still updates it only while a row is selected.
    connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, &Tmain::ListView1Change);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    center_on_screen(*this);
}

Tmain::~Tmain() = default;

void Tmain::set_dialogs(Tabout *about, Tprogress *progress)
{
    about_ = about;
    progress_ = progress;
}

void Tmain::add_file_b(const std::string &path)
{
    // The size item goes in empty and gets its text only after the length is read; show_file then
    // selects the new row, and that selection change refreshes the count.
    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    auto *caption = new QTableWidgetItem(from_local(path));
    caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The shown text may have lost bytes that are no valid text; the batch needs them all.
    caption->setData(Qt::UserRole, QByteArray::fromStdString(path));
    ListView1->setItem(row, 0, caption);
    auto *size = new QTableWidgetItem;
    size->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ListView1->setItem(row, 1, size);

    // A 1536-byte file, for example, shows "2 KB" through size_text's rounding.
    size->setText(from_local(size_text(file_length(path))));
    show_file(row);
}

void Tmain::show_file(int row)
{
    // The row becomes the list's current one, which scrolls it into view.
    ListView1->selectRow(row);
}

int Tmain::file_count() const
{
    return ListView1->rowCount();
}

std::string Tmain::file_path(int row) const
{
    const QTableWidgetItem *caption = ListView1->item(row, 0);
    // Rows are read back from the stored bytes, not the shown text; a row past the end has no item
    // and gives an empty path.
    return caption ? caption->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}

bool Tmain::convert_format() const
{
    return cbk_videoformatconverting->isChecked();
}

std::string Tmain::format_text() const
{
    return to_local(cb_videoformat->currentText());
}

void Tmain::btn_addClick()
{
    for (const QString &file : choose_files(this, open_dialog_filter())) {
        // exact_local gives nothing for a name it cannot turn back into the system's exact bytes;
        // the throw then stops the loop, so files added before it stay and later ones are not
        // added.
        const auto path = exact_local(file);
        if (!path)
            throw FileOpenError(to_local(file), kInexactFileName);
        add_file_b(*path);
    }
}

void Tmain::btn_openfolderClick()
{
    std::string path;
    // The chooser starts from an empty path and a cancel adds nothing; browse_folder itself may
    // throw for a name it cannot get exactly.
    if (!browse_folder(QString(), path))
        return;
    const std::string folder = folder_with_separator(path);
    // Rechecked once the separator is added; names are then joined on, as "/home/a" gives
    // "/home/a/" and "/home/a/clip.mp4" on POSIX.
    if (!QFileInfo(from_local(folder)).isDir())
        return;
    for (const std::string &name : video_entries(folder))
        add_file_b(folder + name);
}

void Tmain::btn_removeClick()
{
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    // The list's single selection moves to the next row, or to the new last one, by itself.
    ListView1->removeRow(row);
    ListView1->setFocus();
    show_count();
}

void Tmain::btn_clearClick()
{
    // Zero rows drops them all at once; with no selection left, ListView1Change would not touch
    // the label, so show_count runs here directly, as it does after a removal.
    ListView1->setRowCount(0);
    show_count();
}

void Tmain::ListView1Change()
{
    if (ListView1->selectionModel()->hasSelection())
        show_count();
}

void Tmain::show_count()
{
    label_totalfiles->setText(from_local(count_text(ListView1->rowCount())));
}

void Tmain::btn_fixClick()
{
    if (ListView1->rowCount() == 0) {
        show_message({this, "Error", "Please add files at first!", MessageIcon::Error});
        return;
    }
    // output_folder is both the start and the answer, so the next Process opens at the last output
    // folder while it still exists; a cancel starts no batch.
    if (!browse_folder("Select an output folder for output files", output_folder))
        return;
    // stop_flag is cleared before the modal progress dialog runs, so a stop from an earlier run
    // cannot end this one.
    progress_->reset();
    stop_flag = false;
    progress_->exec();
}

void Tmain::Timer_endmsgTimer()
{
    // Stopped first: the message box runs its own event loop, where a running 2 ms timer would
    // keep firing and open message after message.
    Timer_endmsg->stop();
    show_message({this, QString(), "The process completed successfully!", MessageIcon::Warning});
}

void Tmain::Exit1Click()
{
    close();
}

void Tmain::About1Click()
{
    about_->exec();
}

void Tmain::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no child widget took reach the window, so pressing its free area starts
    // the move.
    FormMouseDown();
    event->accept();
}

// startSystemMove hands the move to the window system; before a native window exists, windowHandle
// is null and nothing happens.
void Tmain::FormMouseDown()
{
    // The window follows the mouse as if its title bar had been taken.
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

bool Tmain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ListView1->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases; returning
        // true keeps the table's own drag handling out, and a drag without URLs is refused.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Every drop of URLs is accepted here; each file is checked in dragAppMessage.
        drop->acceptProposedAction();
        dragAppMessage(*drop->mimeData());
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void Tmain::dragAppMessage(const QMimeData &dropped)
{
    try {
        for (const QUrl &url : dropped.urls()) {
            // URLs for which dropped_path gives nothing, and names failing the extension test, are
            // passed over without a word: of "clip.mkv" and "notes.txt", only the first is added.
            const auto path = dropped_path(url);
            if (path && passes_extension_test(*path))
                add_file_b(*path);
        }
    } catch (const FileOpenError &) {
        // A drop says nothing: the row stays with an empty size and the rest is skipped.
    }
}
