#pragma once
// The commands a desktop's keyboard settings (or a compositor's configuration) bind where the desktop gives
// programs no global shortcuts: "vevozozu --read-selection", "vevozozu --read-clipboard" and
// "vevozozu --capture-text". Each hands its request to the running application (or starts it with it).

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vz {

enum class DesktopShortcutCommand { readSelection, readClipboard, captureText };

namespace desktopShortcutCommands {

inline constexpr std::array allCases{DesktopShortcutCommand::readSelection,
                                     DesktopShortcutCommand::readClipboard,
                                     DesktopShortcutCommand::captureText};

// "read-selection", as the command is handed over.
QString name(DesktopShortcutCommand command);
std::optional<DesktopShortcutCommand> fromName(const QString& name);
// "--read-selection", as it is given on the command line.
QString argument(DesktopShortcutCommand command);
// The program the desktop runs: "vevozozu" where that name finds the running program, else its path.
QString program();
// The whole line to bind: "vevozozu --read-selection".
QString commandLine(DesktopShortcutCommand command);
// "Read Selection", the action it runs.
QString title(DesktopShortcutCommand command);

} // namespace desktopShortcutCommands

} // namespace vz
