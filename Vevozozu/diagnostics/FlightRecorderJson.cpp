#include "Vevozozu/diagnostics/FlightRecorderJson.h"

#include "platform/core/Identifiers.h"

namespace vz::FlightRecorderJson {

namespace {
const QString isoFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");
}

QString iso8601(const QDateTime& time)
{
    return time.toUTC().toString(isoFormat);
}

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
    return text(uuidString(value));
}

QByteArray compact(const Object& json)
{
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Object::error_handler_t::replace));
}

QByteArray sortedIndented(const Object& json)
{
    // nlohmann::json keeps its objects in a sorted map, nested ones included.
    const Value sorted(json);
    return QByteArray::fromStdString(sorted.dump(2, ' ', false, Value::error_handler_t::replace));
}

Result<Value, QString> parse(const QByteArray& bytes)
{
    Value json = Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded())
        return fail(QStringLiteral("The data is not JSON."));
    return json;
}

Reader::Reader(const Value& json, DateCoding coding) : m_json(json), m_coding(coding)
{
    if (!json.is_object())
        fail(QStringLiteral("The record is not a JSON object."));
}

void Reader::fail(const QString& message)
{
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

const Value* Reader::member(const char* key)
{
    return present(key, true);
}

QString Reader::text(const char* key)
{
    if (!has(key)) {
        fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return {};
    }
    return optionalText(key).value_or(QString());
}

std::optional<QString> Reader::optionalText(const char* key)
{
    const Value* v = present(key, false);
    if (!v)
        return std::nullopt;
    if (!v->is_string()) {
        fail(QStringLiteral("%1 is not text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return QString::fromStdString(v->get<std::string>());
}

QUuid Reader::uuid(const char* key)
{
    if (!has(key)) {
        fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return {};
    }
    return optionalUuid(key).value_or(QUuid());
}

std::optional<QUuid> Reader::optionalUuid(const char* key)
{
    const auto raw = optionalText(key);
    if (!raw)
        return std::nullopt;
    const QUuid parsed = parseUuid(*raw);
    if (parsed.isNull()) {
        fail(QStringLiteral("%1 is not a UUID").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return parsed;
}

QDateTime Reader::date(const char* key)
{
    if (!has(key)) {
        fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return {};
    }
    return optionalDate(key).value_or(QDateTime());
}

std::optional<QDateTime> Reader::optionalDate(const char* key)
{
    const Value* v = present(key, false);
    if (!v)
        return std::nullopt;
    if (m_coding == DateCoding::referenceSeconds) {
        if (!v->is_number()) {
            fail(QStringLiteral("%1 is not a date number").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return dateFromReferenceSeconds(v->get<double>());
    }
    if (!v->is_string()) {
        fail(QStringLiteral("%1 is not a date text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    QDateTime parsed = QDateTime::fromString(QString::fromStdString(v->get<std::string>()), isoFormat);
    if (!parsed.isValid()) {
        fail(QStringLiteral("%1 is not an ISO 8601 date").arg(QLatin1String(key)));
        return std::nullopt;
    }
    parsed.setTimeSpec(Qt::UTC);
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
    if (!has(key)) {
        fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return 0;
    }
    return optionalNumber(key).value_or(0);
}

std::optional<double> Reader::optionalNumber(const char* key)
{
    const Value* v = present(key, false);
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
    if (!has(key)) {
        fail(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
        return 0;
    }
    return optionalInteger(key).value_or(0);
}

std::optional<qint64> Reader::optionalInteger(const char* key)
{
    const Value* v = present(key, false);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer() && (v->is_number_unsigned() ? v->get<std::uint64_t>() <= std::uint64_t(INT64_MAX) : true))
        return v->get<qint64>();
    fail(QStringLiteral("%1 is not an integer").arg(QLatin1String(key)));
    return std::nullopt;
}

} // namespace vz::FlightRecorderJson
