/*
 * Gives each bindable command its word, its command-line option, its title and the full line a
 * desktop can run. name() is the one source of the word: fromName() searches by it and argument()
 * prefixes it, so a changed word carries through both. commandLine() joins program() and
 * argument() with a space.
 */
#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace vz::desktopShortcutCommands {

QString name(DesktopShortcutCommand command)
{
    switch (command) {
    case DesktopShortcutCommand::readSelection:
        return QStringLiteral("read-selection");
    case DesktopShortcutCommand::readClipboard:
        return QStringLiteral("read-clipboard");
    case DesktopShortcutCommand::captureText:
        return QStringLiteral("capture-text");
    }
    return {};
}

std::optional<DesktopShortcutCommand> fromName(const QString& wanted)
{
    for (DesktopShortcutCommand command : allCases)
        if (name(command) == wanted)
            return command;
    return std::nullopt;
}

QString argument(DesktopShortcutCommand command)
{
    return QStringLiteral("--") + name(command);
}

QString program()
{
    const QString name = QStringLiteral("vevozozu");
    // The running program by its path where the desktop would not find it by name.
    const QFileInfo running(QCoreApplication::applicationFilePath());
    // A process whose file has another name gets the plain name back, without a search.
    if (running.fileName() != name)
        return name;
    const QFileInfo found(QStandardPaths::findExecutable(name));
    // Canonical paths resolve symbolic links, so a link to the running binary still matches.
    // Another copy found first does not, and the full path is given. A missing file has an empty
    // canonical path, hence exists().
    if (found.exists() && found.canonicalFilePath() == running.canonicalFilePath())
        return name;
    return running.absoluteFilePath();
}

QString commandLine(DesktopShortcutCommand command)
{
    return program() + u' ' + argument(command);
}

QString title(DesktopShortcutCommand command)
{
    switch (command) {
    case DesktopShortcutCommand::readSelection:
        return QStringLiteral("Read Selection");
    case DesktopShortcutCommand::readClipboard:
        return QStringLiteral("Read Clipboard");
    case DesktopShortcutCommand::captureText:
        return QStringLiteral("OCR Capture");
    }
    return {};
}

} // namespace vz::desktopShortcutCommands
