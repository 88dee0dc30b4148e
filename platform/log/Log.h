#pragma once
// The system log: one Qt logging category per area ("tts.service", "tts.coordinator", ...), one line per
// event: the event's name followed by key=value pairs. Identifiers and numbers are public; user text and
// paths go through redacted() so they stay out of the log unless private logging is switched on
// (environment "VEVOZOZU_LOG_PRIVATE=1", or setPrivateLoggingEnabled).
//
//   vz::logInfo(vz::logCategory("tts.coordinator"), "playback trace",
//               {{"event", "first_audible_unconfirmed"}, {"backend", id}, {"afterSeconds", 2.0}});
//   -> "playback trace event=first_audible_unconfirmed backend=kokoro afterSeconds=2.000"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <type_traits>

namespace vz {

// The category of an area, created on first use and kept for the life of the process. A desktop
// program's log stays quiet: warnings and above by default; VEVOZOZU_LOG_VERBOSE=1 (or "info") adds the
// info lines, VEVOZOZU_LOG_VERBOSE=debug the debug lines too, read when a category is made.
// QT_LOGGING_RULES (e.g. "tts.service.debug=true") still turns single categories on or off over that.
const QLoggingCategory& logCategory(const char* name);

// The least severe message a new category lets through for a VEVOZOZU_LOG_VERBOSE value: QtWarningMsg
// when unset or unknown, QtInfoMsg for "1", "true" or "info", QtDebugMsg for "debug".
QtMsgType logThresholdFor(const QByteArray& verbose);

// Whether redacted() lets user text through. Read once from VEVOZOZU_LOG_PRIVATE; the setter is for
// tests and for a developer switch in the app.
bool privateLoggingEnabled();
void setPrivateLoggingEnabled(bool enabled);

// User text, a digest of one, paths, addresses and titles: "<private>" unless private logging is on. A
// digest of a text is as telling as the text where the text is guessable (a short password).
QString redacted(QStringView text);

struct LogField {
    LogField(const char* key, QString value) : key(key), value(std::move(value)) {}
    LogField(const char* key, const char* value) : key(key), value(QString::fromUtf8(value)) {}
    LogField(const char* key, QStringView value) : key(key), value(value.toString()) {}
    LogField(const char* key, bool value)
        : key(key), value(value ? QStringLiteral("true") : QStringLiteral("false"))
    {
    }
    template <typename N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LogField(const char* key, N value) : key(key), value(QString::number(value))
    {
    }
    // Three decimals, as in "afterSeconds=2.000".
    LogField(const char* key, double value) : key(key), value(QString::number(value, 'f', 3)) {}

    const char* key;
    QString value;
};

// The line as written: event, then " key=value" per field. Values with spaces, quotes or '=' are quoted;
// line breaks are escaped so an event is always one line.
QString formatLogLine(QStringView event, std::initializer_list<LogField> fields);

void logDebug(const QLoggingCategory& category, QStringView event,
              std::initializer_list<LogField> fields = {});
void logInfo(const QLoggingCategory& category, QStringView event,
             std::initializer_list<LogField> fields = {});
void logWarning(const QLoggingCategory& category, QStringView event,
                std::initializer_list<LogField> fields = {});
void logError(const QLoggingCategory& category, QStringView event,
              std::initializer_list<LogField> fields = {});

} // namespace vz
