#pragma once
// The program's command line: a desktop command, a request for the usage, or an argument it does not
// know. Qt's own options (such as -platform NAME) pass through to the application object; nothing else
// is taken.

#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"

#include <QStringList>
#include <optional>

namespace vz {

struct ProgramArguments {
    enum class Kind { run, help, unknown };
    Kind kind = Kind::run;
    // With run: the first desktop command given, if any.
    std::optional<DesktopShortcutCommand> command;
    // With unknown: the first argument that is neither the program's nor Qt's.
    QString unknownArgument;

    // The arguments after the program's name.
    static ProgramArguments parse(const QStringList& arguments);
    // The usage text, for the given program name.
    static QString usage(const QString& program);
};

} // namespace vz
