/*
 * Converts between Qt values and JSON: free functions build and print it, and Reader takes the
 * fields of one object apart. A getter asks present for a pointer to the value and passes it to
 * the matching "Of" function, which checks the type and converts. The getters share m_error: once
 * it is set, present returns null and later getters give empty or default values, so callers must
 * test ok() before using what they read. Reader only refers to the JSON, which has to outlive it.
 */
#include "Vevozozu/diagnostics/FlightRecorderJson.h"

#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"

#include <cstdio>

namespace vz::FlightRecorderJson {

// By hand: the format-string conversions of QDateTime cost more than the rest of a log line.
QString iso8601(const QDateTime& time)
{
    // The text ends in a literal Z, so the time must be UTC first: 01:30 at +02:00 on 1 March 2024
    // becomes 2024-02-29T23:30:00Z. Milliseconds are dropped, not rounded.
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(text);
}

namespace {
// "YYYY-MM-DDTHH:MM:SSZ" exactly; anything else (fractions, offsets, other lengths) is not this form.
QDateTime parseIso8601(const std::string& text)
{
    // The length is tested first, which keeps the fixed indexes here and in number() within the
    // text.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return {};
    auto number = [&](std::size_t at, std::size_t length, int* out) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            // Accepting digits alone refuses signs and spaces. For "07" the value goes from 0 to 0
            // and then to 7.
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        *out = value;
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!number(0, 4, &year) || !number(5, 2, &month) || !number(8, 2, &day) || !number(11, 2, &hour) ||
        !number(14, 2, &minute) || !number(17, 2, &second))
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Digits in the right places can still name no real moment, such as 30 February or second 60.
    // The time needs its own test because QDateTime turns an invalid time on a valid date into
    // midnight.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}
} // namespace

Object date(const QDateTime& time, DateCoding coding)
{
    if (coding == DateCoding::iso8601)
        return text(iso8601(time));
    return Object(secondsSinceReferenceDate(time));
}

Object text(const QString& value)
{
    return Object(value.toStdString());
}

Object uuid(const QUuid& value)
{
    // Without braces the text has 36 characters, the length uuidOf insists on.
    return Object(value.toByteArray(QUuid::WithoutBraces).toUpper().toStdString());
}

QByteArray compact(const Object& json)
{
    // The indent of -1 keeps everything on one line, and false leaves non-ASCII text as UTF-8.
    // With the replace handler, invalid UTF-8 becomes a replacement character instead of making
    // dump throw.
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Object::error_handler_t::replace));
}

QByteArray sortedIndented(const Object& json)
{
    // nlohmann::json keeps its objects in a sorted map, nested ones included.
    const Value sorted(json);
    return QByteArray::fromStdString(sorted.dump(2, ' ', false, Value::error_handler_t::replace));
}

Result<Value, QString> parse(QByteArrayView bytes)
{
    // The recorder's files lie in a folder any program of the user can write.
    auto json = parseExternalJson(bytes);
    if (!json)
        return fail(QStringLiteral("The data is not JSON."));
    return std::move(json).value();
}

Reader::Reader(const Value& json, DateCoding coding) : m_json(json), m_coding(coding)
{
    // Failing already here makes the error name the real cause rather than the first key that is
    // looked up.
    if (!json.is_object())
        fail(QStringLiteral("The record is not a JSON object."));
}

void Reader::fail(const QString& message)
{
    // Later messages are ignored. The message must not be empty, since ok() takes an empty m_error
    // as success.
    if (m_error.isEmpty())
        m_error = message;
}

bool Reader::has(const char* key) const
{
    if (!m_json.is_object())
        return false;
    const auto it = m_json.find(key);
    return it != m_json.end() && !it->is_null();
}

const Value* Reader::present(const char* key, bool required)
{
    // Null stands for an earlier failure as well as an absent key, so the getters need no check of
    // their own.
    if (!ok())
        return nullptr;
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) {
        if (required)
            fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return nullptr;
    }
    return &*it;
}

// Each getter looks its key up once: a log holds hundreds of thousands of these objects.
QString Reader::text(const char* key)
{
    return textOf(present(key, true), key).value_or(QString());
}

std::optional<QString> Reader::optionalText(const char* key)
{
    return textOf(present(key, false), key);
}

std::optional<QString> Reader::textOf(const Value* v, const char* key)
{
    if (!v)
        return std::nullopt;
    // An optional key may be absent, but a value of the wrong type is an error even then.
    if (!v->is_string()) {
        fail(QStringLiteral("%1 is not text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    const std::string& raw = v->get_ref<const std::string&>();
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

QUuid Reader::uuid(const char* key)
{
    return uuidOf(present(key, true), key).value_or(QUuid());
}

std::optional<QUuid> Reader::optionalUuid(const char* key)
{
    return uuidOf(present(key, false), key);
}

std::optional<QUuid> Reader::uuidOf(const Value* v, const char* key)
{
    if (!v)
        return std::nullopt;
    const std::string* raw = v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
    const QUuid parsed =
        raw && raw->size() == 36 ? QUuid::fromString(QLatin1StringView(raw->data(), 36)) : QUuid();
    // A failed parse gives the null UUID, so this one test covers a non-string, a wrong length and
    // bad digits. The text of the null UUID itself is refused too.
    if (parsed.isNull()) {
        fail(QStringLiteral("%1 is not a UUID").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return parsed;
}

QDateTime Reader::date(const char* key)
{
    return dateOf(present(key, true), key).value_or(QDateTime());
}

std::optional<QDateTime> Reader::optionalDate(const char* key)
{
    return dateOf(present(key, false), key);
}

std::optional<QDateTime> Reader::dateOf(const Value* v, const char* key)
{
    if (!v)
        return std::nullopt;
    // There is no fallback to the other form: text fails in this mode, and a number fails in the
    // ISO 8601 mode below.
    if (m_coding == DateCoding::referenceSeconds) {
        if (!v->is_number()) {
            fail(QStringLiteral("%1 is not a date number").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return dateFromReferenceSeconds(v->get<double>());
    }
    const QDateTime parsed = v->is_string() ? parseIso8601(v->get_ref<const std::string&>()) : QDateTime();
    if (!parsed.isValid()) {
        fail(QStringLiteral("%1 is not an ISO 8601 date").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return parsed;
}

bool Reader::flag(const char* key)
{
    const Value* v = present(key, true);
    if (!v)
        return false;
    if (!v->is_boolean()) {
        fail(QStringLiteral("%1 is not a Boolean").arg(QLatin1String(key)));
        return false;
    }
    return v->get<bool>();
}

double Reader::number(const char* key)
{
    return numberOf(present(key, true), key).value_or(0);
}

std::optional<double> Reader::optionalNumber(const char* key)
{
    return numberOf(present(key, false), key);
}

std::optional<double> Reader::numberOf(const Value* v, const char* key)
{
    if (!v)
        return std::nullopt;
    if (!v->is_number()) {
        fail(QStringLiteral("%1 is not a number").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return v->get<double>();
}

qint64 Reader::integer(const char* key)
{
    return integerOf(present(key, true), key).value_or(0);
}

std::optional<qint64> Reader::optionalInteger(const char* key)
{
    return integerOf(present(key, false), key);
}

std::optional<qint64> Reader::integerOf(const Value* v, const char* key)
{
    if (!v)
        return std::nullopt;
    // The library counts unsigned values as integers, so the upper bound is checked before
    // converting: 9223372036854775807 passes, while one more fails instead of turning negative. A
    // number stored as floating point, such as 5.0, is refused.
    if (v->is_number_integer() &&
        (!v->is_number_unsigned() || v->get<std::uint64_t>() <= std::uint64_t(INT64_MAX)))
        return v->get<qint64>();
    fail(QStringLiteral("%1 is not an integer").arg(QLatin1String(key)));
    return std::nullopt;
}

} // namespace vz::FlightRecorderJson
