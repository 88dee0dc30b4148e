/*
 * Turns events into single lines of key=value fields and writes them through Qt logging categories
 * created on first use. The severity functions ask the category first and build the line only when
 * it is enabled. The verbosity variable is read as each category is created, while the private
 * switch is read once, when first needed, unless code has set it before. formatLogLine hides
 * nothing by itself, so private text has to go through redacted before it becomes a field.
 */
#include "platform/log/Log.h"

#include <QtGlobal>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vz {

namespace {

// The mutex guards the map. Entries are never removed, so the references that logCategory returns
// stay valid after the lock is released.
struct CategoryRegistry {
    std::mutex mutex;
    // QLoggingCategory keeps the name pointer, so the key (stable in a node map) owns the text.
    std::map<std::string, std::unique_ptr<QLoggingCategory>> categories;
};

CategoryRegistry& registry()
{
    // Built on first use, so logging also works from the initialisers of other static objects.
    static CategoryRegistry instance;
    return instance;
}

std::atomic<int>& privateSwitch()
{
    // -1: not read from the environment yet.
    static std::atomic<int> value{-1};
    return value;
}

bool needsQuotes(QStringView value)
{
    // An empty value is written as a pair of quotes, which keeps the field visible.
    if (value.isEmpty())
        return true;
    for (QChar c : value) {
        // Whitespace or an equals sign inside a bare value would look like the start of another
        // field.
        if (c.isSpace() || c == u'"' || c == u'=')
            return true;
    }
    return false;
}

QString escaped(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    const bool quote = needsQuotes(value);
    if (quote)
        out += u'"';
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            // A backslash is doubled only inside quotes: C:\logs stays as it is, while C:\my logs
            // becomes "C:\\my logs".
            out += quote ? QStringLiteral("\\\\") : QStringLiteral("\\");
            break;
        // The Unicode line and paragraph separators can also break a line in a viewer, so they are
        // written like a newline.
        case 0x2028:
        case 0x2029:
            out += QStringLiteral("\\n");
            break;
        default:
            // Other control characters would let a value forge or garble log lines.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    if (quote)
        out += u'"';
    return out;
}

QString oneLine(QStringView text)
{
    // The event text is not quoted or escaped; only line breaks become spaces, so CR LF turns into
    // two.
    QString out = text.toString();
    out.replace(u'\n', u' ').replace(u'\r', u' ');
    return out;
}

} // namespace

const QLoggingCategory& logCategory(const char* name)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.categories.find(name);
    if (it == reg.categories.end()) {
        // The entry is inserted empty first, so that the category can be given the pointer to the
        // key's final text and not to the caller's name.
        it = reg.categories.emplace(std::string(name), nullptr).first;
        it->second = std::make_unique<QLoggingCategory>(it->first.c_str(),
                                                        logThresholdFor(qgetenv("VEVOZOZU_LOG_VERBOSE")));
    }
    return *it->second;
}

// Case and surrounding spaces do not matter, so " Debug " selects debug. An unset or unknown value
// leaves warnings and above.
QtMsgType logThresholdFor(const QByteArray& verbose)
{
    const QByteArray value = verbose.trimmed().toLower();
    if (value == "debug")
        return QtDebugMsg;
    if (value == "1" || value == "true" || value == "info")
        return QtInfoMsg;
    return QtWarningMsg;
}

bool privateLoggingEnabled()
{
    int value = privateSwitch().load();
    if (value < 0) {
        const QByteArray env = qgetenv("VEVOZOZU_LOG_PRIVATE");
        value = (env == "1" || env.compare("true", Qt::CaseInsensitive) == 0) ? 1 : 0;
        int expected = -1;
        // If another thread stored a value since the load, the exchange fails and puts that value
        // in expected. An explicit setting is therefore never overwritten by the environment.
        if (!privateSwitch().compare_exchange_strong(expected, value))
            value = expected;
    }
    return value == 1;
}

void setPrivateLoggingEnabled(bool enabled)
{
    // Replaces the -1 marker as well, so the environment is not consulted afterwards.
    privateSwitch().store(enabled ? 1 : 0);
}

QString redacted(QStringView text)
{
    return privateLoggingEnabled() ? text.toString() : QStringLiteral("<private>");
}

QString formatLogLine(QStringView event, std::initializer_list<LogField> fields)
{
    // Fields follow in the order given: event "open failed" with code 5 and path "a b" gives open
    // failed code=5 path="a b". Keys are written as they are, so they must not contain spaces or
    // equals signs.
    QString line = oneLine(event);
    for (const LogField& field : fields) {
        line += u' ';
        line += QLatin1StringView(field.key);
        line += u'=';
        line += escaped(field.value);
    }
    return line;
}

void logDebug(const QLoggingCategory& category, QStringView event, std::initializer_list<LogField> fields)
{
    // noquote matters because QDebug would otherwise wrap the finished line in quotes and escape
    // it a second time.
    if (category.isDebugEnabled())
        QMessageLogger().debug(category).noquote() << formatLogLine(event, fields);
}

void logInfo(const QLoggingCategory& category, QStringView event, std::initializer_list<LogField> fields)
{
    if (category.isInfoEnabled())
        QMessageLogger().info(category).noquote() << formatLogLine(event, fields);
}

void logWarning(const QLoggingCategory& category, QStringView event, std::initializer_list<LogField> fields)
{
    if (category.isWarningEnabled())
        QMessageLogger().warning(category).noquote() << formatLogLine(event, fields);
}

void logError(const QLoggingCategory& category, QStringView event, std::initializer_list<LogField> fields)
{
    if (category.isCriticalEnabled())
        QMessageLogger().critical(category).noquote() << formatLogLine(event, fields);
}

} // namespace vz
