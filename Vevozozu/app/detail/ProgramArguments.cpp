#include "Vevozozu/app/detail/ProgramArguments.h"

#include <QSet>

namespace vz {

namespace {

// The options Qt's application objects read, by name without dashes: those that take a value (given
// after a space or an equals sign) and those that do not.
const QSet<QString>& qtOptionsWithValue()
{
    static const QSet<QString> names{QStringLiteral("platform"),
                                     QStringLiteral("platformpluginpath"),
                                     QStringLiteral("platformtheme"),
                                     QStringLiteral("plugin"),
                                     QStringLiteral("qwindowgeometry"),
                                     QStringLiteral("geometry"),
                                     QStringLiteral("qwindowtitle"),
                                     QStringLiteral("title"),
                                     QStringLiteral("qwindowicon"),
                                     QStringLiteral("icon"),
                                     QStringLiteral("session"),
                                     QStringLiteral("display"),
                                     QStringLiteral("name"),
                                     QStringLiteral("style"),
                                     QStringLiteral("stylesheet"),
                                     QStringLiteral("qmljsdebugger")};
    return names;
}

const QSet<QString>& qtFlags()
{
    static const QSet<QString> names{QStringLiteral("reverse"), QStringLiteral("testability"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"),
                                     QStringLiteral("widgetcount")};
    return names;
}

} // namespace

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    ProgramArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& given = arguments[i];
        if (given == QLatin1String("--help") || given == QLatin1String("-h"))
            return {Kind::help, std::nullopt, {}};
        if (given.startsWith(QLatin1String("--"))) {
            if (const auto command = desktopShortcutCommands::fromName(given.mid(2))) {
                if (!parsed.command)
                    parsed.command = command;
                continue;
            }
        }
        // Qt takes its options with one dash or two.
        QString name = given.startsWith(QLatin1String("--")) ? given.mid(2)
                       : given.startsWith(u'-')              ? given.mid(1)
                                                             : QString();
        const qsizetype equals = name.indexOf(u'=');
        if (equals > 0 && qtOptionsWithValue().contains(name.left(equals)))
            continue;
        if (qtOptionsWithValue().contains(name) && i + 1 < arguments.size()) {
            ++i; // its value
            continue;
        }
        if (qtFlags().contains(name))
            continue;
        if (parsed.kind != Kind::unknown) {
            parsed.kind = Kind::unknown;
            parsed.unknownArgument = given;
        }
    }
    if (parsed.kind == Kind::unknown)
        parsed.command = std::nullopt;
    return parsed;
}

QString ProgramArguments::usage(const QString& program)
{
    QString text = QStringLiteral("Usage: ") + program +
                   QStringLiteral(" [COMMAND] [Qt options]\n\n"
                                  "Starts Vevozozu in the tray. With a command, the running Vevozozu runs it "
                                  "(or this one does, once it has\nstarted) and the command ends.\n\n"
                                  "Commands:\n");
    for (DesktopShortcutCommand command : desktopShortcutCommands::allCases)
        text += QStringLiteral("  %1  %2\n")
                    .arg(desktopShortcutCommands::argument(command).leftJustified(18),
                         desktopShortcutCommands::title(command));
    text += QStringLiteral("  %1  Show this help and end\n\n")
                .arg(QStringLiteral("-h, --help").leftJustified(18));
    text += QStringLiteral("Qt's own options are taken too, such as -platform NAME, -display NAME and -style "
                           "NAME.\n");
    return text;
}

} // namespace vz
