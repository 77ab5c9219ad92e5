/*
 * Wraps QApplication::notify so an exception thrown while an event is delivered becomes an error
 * box, and the event counts as unhandled.
 */
#include "startup/application.h"

#include "platform/qt/message_box.h"

#include <exception>

namespace quelvane {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) { }

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report_error(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report_error(tr("Unknown error"));
    }
    return false;
}

} // namespace quelvane
