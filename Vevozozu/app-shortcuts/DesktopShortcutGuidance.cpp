/*
 * Chooses the words that tell a user how to start a read from the keyboard. The constructor
 * reduces the desktop to one of three availabilities, and the texts branch on that value and, for
 * some desktops, on the stored name. Where global shortcuts work, title() and instruction() are
 * empty and the status text stays as the state gave it. The command lines come from
 * desktopShortcutCommands, so the examples in sentences match the list from commands().
 */
#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"

#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"
#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"

#include <QStringList>

namespace vz {

namespace {

// Desktops with a settings application whose keyboard page runs commands on keys.
const QStringList settingsDesktops{
    QStringLiteral("gnome"),      QStringLiteral("kde"),      QStringLiteral("xfce"),
    QStringLiteral("x-cinnamon"), QStringLiteral("cinnamon"), QStringLiteral("mate"),
    QStringLiteral("budgie"),     QStringLiteral("unity"),    QStringLiteral("pantheon"),
    QStringLiteral("lxqt"),       QStringLiteral("deepin"),   QStringLiteral("cosmic"),
    QStringLiteral("ubuntu"),     QStringLiteral("zorin")};

// Starts in lower case because readSelectionSentence() sets it after "then ", both where no global
// shortcuts exist and where none is assigned.
const QString menuRoute = QStringLiteral("choose Read Selection in the tray icon\u2019s Zero Zov Actions");

} // namespace

// The variable may hold several names separated by colons: "ubuntu:GNOME" is stored as "ubuntu",
// and "X-Cinnamon" as "x-cinnamon". The names in settingsDesktops and in the comparisons below
// must therefore be lower case.
DesktopShortcutGuidance::DesktopShortcutGuidance(bool globalShortcutsAvailable, const QString& currentDesktop)
    : m_desktop(currentDesktop.section(u':', 0, 0).trimmed().toLower())
{
    // Working global shortcuts win over the desktop's name. An empty or unlisted name falls
    // through to the compositor's configuration.
    if (globalShortcutsAvailable)
        m_availability = Availability::globalShortcuts;
    else if (settingsDesktops.contains(m_desktop))
        m_availability = Availability::desktopKeyboardSettings;
    else
        m_availability = Availability::compositorConfiguration;
}

DesktopShortcutGuidance DesktopShortcutGuidance::of(const Shortcuts& shortcuts)
{
    return {shortcuts.globalShortcutsAvailable(), shortcuts.currentDesktop()};
}

QString DesktopShortcutGuidance::title() const
{
    if (globalShortcutsWork())
        return {};
    return QStringLiteral("This desktop gives apps no global shortcuts");
}

QString DesktopShortcutGuidance::instruction() const
{
    // Each text that follows this lead ends in a colon, as the command lines are meant to come
    // right after it.
    const QString lead = QStringLiteral("To start reads from the keyboard, ");
    switch (m_availability) {
    case Availability::globalShortcuts:
        return {};
    case Availability::desktopKeyboardSettings:
        // A session reported as "ubuntu:GNOME" keeps only "ubuntu", so that name has to lead to
        // the GNOME route as well.
        if (m_desktop == QLatin1String("gnome") || m_desktop == QLatin1String("ubuntu"))
            return lead +
                   QStringLiteral("add a custom shortcut in Settings > Keyboard > Keyboard Shortcuts > "
                                  "Custom Shortcuts that runs one of these commands:");
        if (m_desktop == QLatin1String("kde"))
            return lead +
                   QStringLiteral("add a command in the Shortcuts page of KDE\u2019s settings (Keyboard "
                                  "> Shortcuts > Add New > Command or Script) that runs one of these "
                                  "commands:");
        // The listed desktops without a text of their own, such as "xfce" or "mate", get this
        // general wording.
        return lead +
               QStringLiteral("add a custom shortcut in the desktop\u2019s keyboard settings that runs "
                              "one of these commands:");
    case Availability::compositorConfiguration:
        // The example is built from commandLine(), so it shows the path instead of the name when
        // program() returns one. With the plain name it reads "bindsym Ctrl+Shift+r exec vevozozu
        // --read-selection".
        if (m_desktop == QLatin1String("sway"))
            return lead +
                   QStringLiteral("bind keys to these commands in sway\u2019s configuration, for "
                                  "example \u201cbindsym Ctrl+Shift+r exec ") +
                   desktopShortcutCommands::commandLine(DesktopShortcutCommand::readSelection) +
                   QStringLiteral("\u201d:");
        if (m_desktop == QLatin1String("hyprland"))
            return lead +
                   QStringLiteral("bind keys to these commands in Hyprland\u2019s configuration, for "
                                  "example \u201cbind = CTRL SHIFT, R, exec, ") +
                   desktopShortcutCommands::commandLine(DesktopShortcutCommand::readSelection) +
                   QStringLiteral("\u201d:");
        return lead + QStringLiteral("bind keys to these commands in the configuration of your compositor or "
                                     "window manager:");
    }
    return {};
}

QString DesktopShortcutGuidance::commands() const
{
    QStringList lines;
    for (DesktopShortcutCommand command : desktopShortcutCommands::allCases)
        lines << desktopShortcutCommands::commandLine(command);
    // join() puts line breaks only between the entries, so the text has no trailing one.
    return lines.join(u'\n');
}

QString DesktopShortcutGuidance::readSelectionSentence(const KeyboardShortcut& readSelection) const
{
    if (!globalShortcutsWork())
        return QStringLiteral("Select text in another app, then ") + menuRoute +
               QStringLiteral(
                   ". This desktop gives apps no global shortcuts: to read with a key, bind one of "
                   "the commands below.");
    // Shortcuts work here, but without a key code there is no key to name, so the sentence leads
    // to the tray menu instead.
    if (!readSelection.keyCode)
        return QStringLiteral("Select text in another app, then ") + menuRoute +
               QStringLiteral(". You can start other reads or set a shortcut there.");
    return QStringLiteral("Select text in another app, then press ") +
           ShortcutKeycaps::compactLabel(readSelection) +
           QStringLiteral(". From the tray icon\u2019s Zero Zov Actions, start reads anytime or check your "
                          "shortcuts.");
}

QString DesktopShortcutGuidance::idleStatus() const
{
    if (globalShortcutsWork())
        return StatusTexts::initialPlaybackStatus;
    return QStringLiteral("To read text from any app: select it, then choose Read Selection below, or press "
                          "a key you bound to \u201c") +
           desktopShortcutCommands::commandLine(DesktopShortcutCommand::readSelection) +
           QStringLiteral("\u201d.");
}

QString DesktopShortcutGuidance::shownStatus(const QString& playbackStatus) const
{
    // The first line is recognised by its text alone, so the state must set exactly this constant.
    // Any other status passes through unchanged, and where global shortcuts work idleStatus()
    // returns the same constant.
    return playbackStatus == StatusTexts::initialPlaybackStatus ? idleStatus() : playbackStatus;
}

} // namespace vz
