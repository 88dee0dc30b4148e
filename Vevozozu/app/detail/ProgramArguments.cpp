#include "Vevozozu/app/detail/ProgramArguments.h"

#include <QCommandLineParser>

namespace vz {

namespace {

// The options Qt's application objects read: those that take a value (after a space or an equals sign)
// and those that do not. The parser takes them so that it can refuse everything else; Qt reads them
// again from argv.
constexpr const char* qtOptionsWithValue[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "geometry",
                                              "qwindowtitle",
                                              "title",
                                              "qwindowicon",
                                              "icon",
                                              "session",
                                              "display",
                                              "name",
                                              "style",
                                              "stylesheet",
                                              "qmljsdebugger"};
constexpr const char* qtFlags[] = {"reverse", "testability", "nograb", "dograb", "widgetcount"};

// The argument the parser named (without its dashes and value) as it was given.
QString givenArgument(const QStringList& arguments, const QString& optionName)
{
    for (const QString& given : arguments) {
        QString name = given;
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        if (name.section(u'=', 0, 0) == optionName)
            return given;
    }
    return optionName;
}

} // namespace

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options have one dash and whole words: "-platform xcb", not -p -l -a …
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (DesktopShortcutCommand command : desktopShortcutCommands::allCases)
        parser.addOption(QCommandLineOption(desktopShortcutCommands::name(command),
                                            desktopShortcutCommands::title(command)));
    for (const char* name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    ProgramArguments parsed;
    const bool understood = parser.parse(QStringList{QStringLiteral("vevozozu")} + arguments);
    // A request for the usage is answered whatever else is given, as GNU programs do.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return {Kind::help, std::nullopt, {}};
    if (!understood) {
        const QStringList unknown = parser.unknownOptionNames();
        parsed.kind = Kind::refused;
        parsed.error =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option ‘%1’").arg(givenArgument(arguments, unknown.first()));
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return {Kind::refused, std::nullopt,
                QStringLiteral("unexpected argument ‘%1’").arg(parser.positionalArguments().first())};
    if (parser.isSet(version))
        return {Kind::version, std::nullopt, {}};
    // In the order given: the first command is the one run.
    for (const QString& name : parser.optionNames()) {
        if (const auto command = desktopShortcutCommands::fromName(name)) {
            parsed.command = command;
            break;
        }
    }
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
    text += QStringLiteral("\nOptions:\n");
    text +=
        QStringLiteral("  %1  Show this help and end\n").arg(QStringLiteral("-h, --help").leftJustified(18));
    text += QStringLiteral("  %1  Show the version and end\n\n")
                .arg(QStringLiteral("-v, --version").leftJustified(18));
    text += QStringLiteral("Qt's own options are taken too, such as -platform NAME, -display NAME and -style "
                           "NAME.\n");
    return text;
}

} // namespace vz
