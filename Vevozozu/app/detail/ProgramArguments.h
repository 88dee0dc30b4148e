#pragma once
// The program's command line, read by QCommandLineParser: a desktop command, a request for the usage or
// the version, or something it does not take. Qt's own options (such as -platform NAME) pass through to
// the application object; nothing else is taken.

#include "Vevozozu/app-shortcuts/DesktopShortcutCommands.h"

#include <QStringList>
#include <optional>

namespace vz {

struct ProgramArguments {
    enum class Kind { run, help, version, refused };
    Kind kind = Kind::run;
    // With run: the first desktop command given, if any.
    std::optional<DesktopShortcutCommand> command;
    // With refused: what was wrong, naming the argument ("unknown option ‘-x’").
    QString error;

    // The arguments after the program's name.
    static ProgramArguments parse(const QStringList& arguments);
    // The usage text, for the given program name.
    static QString usage(const QString& program);
};

} // namespace vz
