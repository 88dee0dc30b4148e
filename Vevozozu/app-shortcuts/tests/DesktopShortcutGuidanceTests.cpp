// Where each desktop has reads started from the keyboard, as every view says it.
#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Availability = DesktopShortcutGuidance::Availability;

// The global shortcuts flag outranks the desktop name: sway with the flag set gets
// globalShortcuts, and sway without it gets compositorConfiguration. The name may also be one
// entry of a colon-separated list, as "ubuntu:GNOME" gives the same availability as "GNOME".
TEST(DesktopShortcutGuidance, EachDesktopIsToldWhereItsCommandsAreBound)
{
    const struct {
        bool globalShortcuts;
        const char* desktop;
        Availability availability;
        const char* instructionHas;
    } cases[] = {
        {true, "sway", Availability::globalShortcuts, ""},
        {false, "GNOME", Availability::desktopKeyboardSettings, "Settings > Keyboard > Keyboard Shortcuts"},
        {false, "ubuntu:GNOME", Availability::desktopKeyboardSettings, "Settings > Keyboard"},
        {false, "KDE", Availability::desktopKeyboardSettings, "KDE\u2019s settings"},
        {false, "X-Cinnamon", Availability::desktopKeyboardSettings, "the desktop\u2019s keyboard settings"},
        {false, "sway", Availability::compositorConfiguration, "bindsym Ctrl+Shift+r exec "},
        {false, "Hyprland", Availability::compositorConfiguration, "bind = CTRL SHIFT, R, exec, "},
        {false, "", Availability::compositorConfiguration, "your compositor or window manager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        const DesktopShortcutGuidance guidance(c.globalShortcuts, QString::fromUtf8(c.desktop));
        EXPECT_EQ(guidance.availability(), c.availability);
        EXPECT_TRUE(guidance.instruction().contains(QString::fromUtf8(c.instructionHas)))
            << guidance.instruction().toStdString();
        // Comparing two booleans checks both directions: the X-Cinnamon text must hold these
        // words, and every other row's text must not.
        EXPECT_EQ(guidance.instruction().contains(QStringLiteral("keyboard settings")),
                  QString::fromUtf8(c.desktop) == QStringLiteral("X-Cinnamon"));
        // A desktop with global shortcuts needs no guidance, so it has no title and keeps the
        // ordinary idle status. The checks after this branch concern only desktops where the user
        // binds the commands.
        if (c.globalShortcuts) {
            EXPECT_TRUE(guidance.title().isEmpty());
            EXPECT_EQ(guidance.idleStatus(), StatusTexts::initialPlaybackStatus);
            continue;
        }
        // Without global shortcuts the texts must not tell the user to press something the
        // application cannot receive.
        EXPECT_FALSE(guidance.idleStatus().contains(QStringLiteral("shortcut")));
        EXPECT_FALSE(
            guidance.readSelectionSentence({15, {}, std::nullopt}).contains(QStringLiteral("press")));
        // Three pieces mean exactly two line breaks, so a trailing newline would fail here.
        EXPECT_EQ(guidance.commands().split(u'\n').size(), 3);
    }
}

} // namespace
} // namespace vz
