#pragma once
// What starts a read from the keyboard on this desktop, said the same way by every view that tells it:
// the program's own global shortcuts; where the desktop gives programs none, commands bound to keys in the
// desktop's keyboard settings; and where the desktop has no such settings (a compositor such as sway), in
// the compositor's own configuration.

#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <QString>

namespace vz {

class Shortcuts;

class DesktopShortcutGuidance {
public:
    enum class Availability { globalShortcuts, desktopKeyboardSettings, compositorConfiguration };

    // `currentDesktop`: as XDG_CURRENT_DESKTOP names it (its first name is used; case does not matter).
    DesktopShortcutGuidance(bool globalShortcutsAvailable, const QString& currentDesktop);
    static DesktopShortcutGuidance of(const Shortcuts& shortcuts);

    Availability availability() const { return m_availability; }
    bool globalShortcutsWork() const { return m_availability == Availability::globalShortcuts; }

    // Empty where global shortcuts work.
    QString title() const;
    QString instruction() const;
    // The command lines to bind, one a line.
    QString commands() const;
    // How to read a selection, in one sentence, with the Read Selection shortcut where it works.
    QString readSelectionSentence(const KeyboardShortcut& readSelection) const;
    // The popover's first status line.
    QString idleStatus() const;
    // A status line as shown: the state's first line, which cannot know this desktop, becomes idleStatus().
    QString shownStatus(const QString& playbackStatus) const;

private:
    Availability m_availability;
    QString m_desktop; // lower case, the first name only
};

} // namespace vz
