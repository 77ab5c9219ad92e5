// Start-up through the real splash and windows, with the fake tool at the tool's place.
#include "mainwin/p_main.h"
#include "platform/qt/message_box.h"
#include "startup/p_flash.h"
#include "startup/startup.h"
#include "tests/support/support.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace quelvane {
namespace {

using testing::FakeScript;
using testing::ScratchDir;
using testing::tool_place;
using testing::ToolPlace;

// Adds 0 or 1 for each top-level widget: the && yields a bool that is true only for a shown Form,
// so hidden Forms that still exist are left out.
template <class Form> int visible_forms()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<Form *>(widget) && widget->isVisible();
    return count;
}

// Counts Forms whether they are shown or hidden, so a result of 0 means none exists at all, not
// just that none is on screen.
template <class Form> int existing_forms()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<Form *>(widget) != nullptr;
    return count;
}

// The fake tool answers with a version line, so start-up should pass its check, show no message,
// and drop the splash before the main window appears.
TEST(Startup, WithTheToolTheSplashGoesAndTheMainWindowShows)
{
    const ScratchDir dir;
    const ToolPlace place(testing::fake_tool());
    const FakeScript script(dir, "out ffmpeg version 5.1\\n\n");
    QList<Message> shown;
    const MessageCapture capture([&](const Message &m) { shown.push_back(m); });

    // Stays -1 if the main window never gets a Show event, so the check below fails instead of
    // passing by default.
    int splashes_when_main_shown = -1;
    struct Watch : QObject {
        int *seen;
        explicit Watch(int *s) : seen(s) { }
        // Sees every event in the application while it is installed; returning false lets each
        // event still reach its target.
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<Tmain *>(object))
                *seen = visible_forms<Tflash>();
            return false;
        }
    } watch(&splashes_when_main_shown);
    qApp->installEventFilter(&watch);

    const auto forms = start_up(tool_place());
    // Removed before the checks, so later Show events cannot change the recorded count.
    qApp->removeEventFilter(&watch);

    ASSERT_TRUE(forms.started());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(forms.main->isVisible());
    EXPECT_EQ(forms.main->objectName(), "main");
    EXPECT_EQ(splashes_when_main_shown, 0);
    // The splash must be destroyed, not merely hidden.
    EXPECT_EQ(existing_forms<Tflash>(), 0);
    const QList<QSize> icon_sizes = QGuiApplication::windowIcon().availableSizes();
    EXPECT_TRUE(icon_sizes.contains(QSize(16, 16)) && icon_sizes.contains(QSize(256, 256)));
    // No display name: the window system would show it after every title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// Each case gives start_up a tool that fails its check: exactly one message must appear while the
// splash is still up, and no main window may be made.
TEST(Startup, WithoutAWorkingToolOnlyTheMessageIsShown)
{
    struct Case {
        const char *name;
        const char *target; // nullptr: the fake tool
        const char *script;
        const char *message;
    };
    // The first case runs the fake tool, but its output lacks the version text; the second sets an
    // empty tool place and an empty script.
    const Case cases[] = {
        {"tool prints something else", nullptr, "out hello\\n\n", "Client program error! "},
        {"no tool", "", "", "Client program error! 002"},
    };
    const ScratchDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolPlace place(c.target ? c.target : testing::fake_tool());
        const FakeScript script(dir, c.script);
        QList<Message> shown;
        // Still -1 unless the capture runs; it holds the number of visible splashes at the moment
        // of the message.
        int splashes_during_message = -1;
        const MessageCapture capture([&](const Message &m) {
            shown.push_back(m);
            splashes_during_message = visible_forms<Tflash>();
        });

        const auto forms = start_up(tool_place());

        EXPECT_FALSE(forms.started());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].icon, MessageIcon::None);
        // The platform's default title: the application's own name, set nowhere yet.
        EXPECT_EQ(shown[0].title, QCoreApplication::applicationName());
        EXPECT_FALSE(shown[0].title.isEmpty());
        EXPECT_EQ(shown[0].owner, nullptr);
        EXPECT_EQ(splashes_during_message, 1);
        // Checked per case, so a main window left over from an earlier case would also fail here.
        EXPECT_EQ(existing_forms<Tmain>(), 0);
    }
}

} // namespace
} // namespace quelvane
