/*
 * Keeps one desktop entry file in the autostart folder, and looks up lock holders and process
 * start times in /proc. Registering builds the text with entryText() and replaces the file.
 * status() reads the file back, where unescapedValue() and then firstExecArgument() undo the two
 * escaping layers of quotedExecArgument() in reverse order. The entry's state is not cached, so a
 * change made by the desktop's settings shows at the next status() call. The /proc lookups return
 * nothing when a file cannot be read or a needed field is absent.
 */
#include "platform/login-items/LoginItemService.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vz {

namespace {

// Exec quoting of the desktop entry format: the whole path in double quotes, with the quote, backtick,
// dollar and backslash escaped; then the string-value escape doubles every backslash.
QString quotedExecArgument(const QString& path)
{
    // For the path /a$b the loop and the quotes give "/a\$b", and the doubling makes it "/a\\$b"
    // in the file. A backslash in the path itself ends up as four. The doubling has to come last,
    // because it must also cover the backslashes the loop added.
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

// Used to refuse line breaks above all: one inside a name or path would start a new line in the
// entry, which could then be read as a key of its own.
bool hasControlCharacters(const QString& text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Undoes the string-value escape only, so \\$ becomes \$ and the remaining backslash is left for
// firstExecArgument(). An unknown escape gives the character after the backslash, and a lone
// backslash at the end is kept.
QString unescapedValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u's'   ? u' '
                   : next == u'n' ? u'\n'
                   : next == u't' ? u'\t'
                   : next == u'r' ? u'\r'
                                  : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The first argument of an Exec value, its quoting undone.
std::optional<QString> firstExecArgument(const QString& exec)
{
    QString text = exec.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Without an opening quote the argument runs to the first space, and backslashes are taken as
    // they stand.
    if (text.front() != u'"')
        return text.section(u' ', 0, 0);
    QString argument;
    for (qsizetype i = 1; i < text.size(); ++i) {
        // The backslash is tested before the quote, so an escaped quote does not end the argument:
        // "/a\"b" --x gives /a"b.
        if (text[i] == u'\\' && i + 1 < text.size())
            argument += text[++i];
        else if (text[i] == u'"')
            return argument;
        else
            argument += text[i];
    }
    // The closing quote never came, so the value names no program.
    return std::nullopt;
}

struct ParsedEntry {
    // Unset when the main group has no Exec line. An empty value is set, but firstExecArgument()
    // finds no program in it.
    std::optional<QString> exec;
    bool hidden = false;
    bool autostartDisabled = false;
};

// Reads just the three keys that status() needs. Key names are matched by exact case, and when a
// key is repeated the last line wins.
ParsedEntry parse(const QByteArray& entry)
{
    ParsedEntry parsed;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : entry.split('\n')) {
        // Trimming also takes off the carriage return of files with Windows line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header switches reading off again, so an Exec line in another group
            // is not mistaken for the program.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        // Only the first equals sign splits the line; later ones belong to the value.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimmed before unescaping, so a space written as \s at either end survives.
        const QString value = unescapedValue(line.mid(equals + 1).trimmed());
        if (key == u"Exec")
            parsed.exec = value;
        else if (key == u"Hidden")
            parsed.hidden = value == u"true";
        else if (key == u"X-GNOME-Autostart-enabled")
            parsed.autostartDisabled = value == u"false";
    }
    return parsed;
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString identifier, QString displayName, QString programPath)
    : XdgAutostartEntry(std::move(identifier), std::move(displayName), std::move(programPath),
                        defaultAutostartDirectory())
{
}

XdgAutostartEntry::XdgAutostartEntry(QString identifier, QString displayName, QString programPath,
                                     QString autostartDirectory)
    : m_identifier(std::move(identifier)), m_displayName(std::move(displayName)),
      m_programPath(std::move(programPath)), m_directory(std::move(autostartDirectory))
{
}

QString XdgAutostartEntry::defaultAutostartDirectory()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME is not an absolute path and falls back to the
    // home folder.
    const QString base =
        QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString XdgAutostartEntry::entryPath() const
{
    return m_directory + u'/' + m_identifier + QStringLiteral(".desktop");
}

Result<QByteArray, QString> XdgAutostartEntry::entryText(const QString& displayName,
                                                         const QString& programPath)
{
    if (hasControlCharacters(programPath) || hasControlCharacters(displayName))
        return fail(QStringLiteral("The program's path cannot be written into an autostart entry."));
    // Both values go into a single arg() call, so a %2 inside the display name stays text and is
    // not filled with the path.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(displayName, quotedExecArgument(programPath));
    return text.toUtf8();
}

std::optional<QString> XdgAutostartEntry::execProgram(const QByteArray& entry)
{
    const ParsedEntry parsed = parse(entry);
    return parsed.exec ? firstExecArgument(*parsed.exec) : std::nullopt;
}

LoginItemStatus XdgAutostartEntry::status() const
{
    // The desktop's settings and other programs write this folder too.
    const auto read = readExternalFile(entryPath(), maximumEntryBytes);
    // Only an absent file means not registered. Any other failed read, such as a file over the
    // size limit, means something stands at the name that cannot be used.
    if (!read)
        return read.error().kind == ExternalFileError::Kind::missing ? LoginItemStatus::notRegistered
                                                                     : LoginItemStatus::notFound;
    const QByteArray& entry = *read;
    const ParsedEntry parsed = parse(entry);
    // Checked before the program, so an entry that is switched off reports that even when its
    // program is gone.
    if (parsed.hidden || parsed.autostartDisabled)
        return LoginItemStatus::requiresApproval;
    const std::optional<QString> program = execProgram(entry);
    // The program tested is the one named in the file, not m_programPath. Folders can carry the
    // execute permission too, hence the second test.
    if (!program || !QFileInfo(*program).isExecutable() || !QFileInfo(*program).isFile())
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

Status<QString> XdgAutostartEntry::registerItem() const
{
    // The text is made first, so a refused name or path leaves the folder and any earlier entry
    // untouched.
    auto text = entryText(m_displayName, m_programPath);
    if (!text.ok())
        return fail(text.error());
    if (!QDir().mkpath(m_directory))
        return fail(QStringLiteral("The autostart folder %1 could not be created.").arg(m_directory));
    // Whatever stands at the name, a link too, is replaced: nothing is written through it.
    QString error;
    if (!writeFileEntryAtomically(entryPath(), *text, false, &error))
        return fail(QStringLiteral("The autostart entry could not be written: ") + error);
    return Unit{};
}

Status<QString> XdgAutostartEntry::unregisterItem() const
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return Unit{};
    return fail(QStringLiteral("The autostart entry could not be removed: ") + file.errorString());
}

std::optional<qint64> lockHolderProcess(const QString& lockFilePath)
{
    struct stat info {};
    // The file's device and inode are the key for the search, so a file that does not exist has no
    // holder.
    if (::stat(QFile::encodeName(lockFilePath).constData(), &info) != 0)
        return std::nullopt;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    const QString device = QStringLiteral("%1:%2:%3")
                               .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(info.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // Columns are padded with extra spaces, so empty parts are skipped to keep the indexes
        // fixed: 1 is the lock type, 3 the mode, 4 the process and 5 the device and inode. A
        // process still waiting for the lock has an arrow at index 1 and is passed over.
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 6 || fields[1] != u"FLOCK" || fields[3] != u"WRITE")
            continue;
        if (fields[5].compare(device, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 pid = fields[4].toLongLong(&ok);
        if (ok && pid > 0)
            return pid;
    }
    return std::nullopt;
}

std::optional<QDateTime> processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips the parenthesis and the space after it, so index 0 is field 3 and index 19 is field
    // 22.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields[19].toULongLong(&ok); // field 22: start time in clock ticks after boot
    if (!ok)
        return std::nullopt;
    for (const QByteArray& line : system.readAll().split('\n')) {
        if (!line.startsWith("btime "))
            continue;
        const qint64 bootSeconds = line.mid(6).trimmed().toLongLong(&ok);
        const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
        if (!ok || ticksPerSecond <= 0)
            return std::nullopt;
        // The boot time is in seconds and the ticks are scaled to milliseconds: 12345 ticks at 100
        // per second add 123450 ms. Multiplying before dividing keeps the fraction of a second.
        return QDateTime::fromMSecsSinceEpoch(
            bootSeconds * 1000 + qint64(ticks * 1000 / quint64(ticksPerSecond)), Qt::UTC);
    }
    return std::nullopt;
}

bool requestProcessQuit(qint64 pid)
{
    // kill() takes zero and negative numbers as process groups or as every process it may signal,
    // so they are refused. True means the signal was sent, not that the process has ended.
    return pid > 0 && ::kill(pid_t(pid), SIGTERM) == 0;
}

} // namespace vz
