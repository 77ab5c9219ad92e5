/*
 * Routes every message through show_message, which gives it to the innermost live MessageCapture
 * if there is one and otherwise shows a modal Qt box. Captures form a stack through
 * current_capture and each one's outer_: construction pushes and destruction pops, so they must
 * end in reverse order of creation.
 */
#include "platform/qt/message_box.h"

#include "platform/qt/ui.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quelvane {

namespace {
MessageCapture *current_capture = nullptr;

QMessageBox::Icon qt_icon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MessageCapture::MessageCapture(Handler handler)
    : handler_(std::move(handler)),
      outer_(current_capture)
{
    current_capture = this;
}

MessageCapture::~MessageCapture()
{
    current_capture = outer_;
}

void show_message(const Message &message)
{
    // A capture takes the message wholly: no box appears and nothing waits for a click.
    if (current_capture) {
        current_capture->handler_(message);
        return;
    }
    QMessageBox box(qt_icon(message.icon), shown_title(message.title), message.text,
                    QMessageBox::Ok, message.owner);
    // A file name or a reason is shown as it reads, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowMessage(const QString &text)
{
    show_message({nullptr, QCoreApplication::applicationName(), text, MessageIcon::None});
}

void report_error(const QString &text)
{
    show_message({nullptr, QString::fromLatin1(kProgramName), text, MessageIcon::Error});
}

} // namespace quelvane
