#pragma once
// The JSON forms the flight recorder writes: field-order objects with absent optionals left out,
// upper-case UUID text, and one of two date forms fixed per file (ISO 8601 text with whole seconds, or
// seconds since 2001-01-01 as a number). Readers take either key order, read null as absent and fail a
// whole record on a missing key, a wrong type, an unknown enumeration text or a date in the other form.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace vz::FlightRecorderJson {

using Object = nlohmann::ordered_json;
using Value = nlohmann::json;

enum class DateCoding { iso8601, referenceSeconds };

Object date(const QDateTime& time, DateCoding coding);
QString iso8601(const QDateTime& time);
Object text(const QString& value);
Object uuid(const QUuid& value);

// Compact with keys in field order (a log line, an anomaly detail file).
QByteArray compact(const Object& json);
// Indented with the keys of every object sorted (session.json, traces, package files).
QByteArray sortedIndented(const Object& json);
Result<Value, QString> parse(QByteArrayView bytes);

// Reads the fields of one object and keeps the first failure.
class Reader {
public:
    Reader(const Value& json, DateCoding coding);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // Present and not null.
    bool has(const char* key) const;
    QString text(const char* key);
    std::optional<QString> optionalText(const char* key);
    QUuid uuid(const char* key);
    std::optional<QUuid> optionalUuid(const char* key);
    QDateTime date(const char* key);
    std::optional<QDateTime> optionalDate(const char* key);
    bool flag(const char* key);
    double number(const char* key);
    std::optional<double> optionalNumber(const char* key);
    qint64 integer(const char* key);
    std::optional<qint64> optionalInteger(const char* key);
    // Records a failure (an unknown enumeration text, a nested record's own failure).
    void fail(const QString& message);

    // An enumeration by its raw text: `names` lists the raw values in case order.
    template <class E, std::size_t N> E enumeration(const char* key, const std::array<const char*, N>& names)
    {
        return enumerationFrom<E>(key, names, false).value_or(E{});
    }
    template <class E, std::size_t N>
    std::optional<E> optionalEnumeration(const char* key, const std::array<const char*, N>& names)
    {
        return enumerationFrom<E>(key, names, true);
    }

    // A nested record, decoded by decode(json) -> Result<T, QString>; its failure is this record's.
    template <class T, class Decode>
    std::optional<T> record(const char* key, Decode decode, bool required = true)
    {
        const Value* v = present(key, required);
        if (!v)
            return std::nullopt;
        auto decoded = decode(*v);
        if (!decoded) {
            fail(decoded.error());
            return std::nullopt;
        }
        return std::move(*decoded);
    }
    // A list of nested records; one that fails fails the list.
    template <class T, class Decode>
    std::optional<QList<T>> list(const char* key, Decode decode, bool required = true)
    {
        const Value* v = present(key, required);
        if (!v)
            return std::nullopt;
        if (!v->is_array()) {
            fail(QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
            return std::nullopt;
        }
        QList<T> items;
        items.reserve(qsizetype(v->size()));
        for (const auto& item : *v) {
            auto decoded = decode(item);
            if (!decoded) {
                fail(decoded.error());
                return std::nullopt;
            }
            items.append(std::move(*decoded));
        }
        return items;
    }

private:
    template <class E, std::size_t N>
    std::optional<E> enumerationFrom(const char* key, const std::array<const char*, N>& names, bool optional)
    {
        const auto text = textOf(present(key, !optional), key);
        if (!text)
            return std::nullopt;
        const QString& raw = *text;
        for (std::size_t i = 0; i < N; ++i) {
            if (raw == QLatin1String(names[i]))
                return static_cast<E>(i);
        }
        fail(QStringLiteral("%1 has an unknown value \"%2\"").arg(QLatin1String(key), raw));
        return std::nullopt;
    }
    const Value* present(const char* key, bool required);
    std::optional<QString> textOf(const Value* v, const char* key);
    std::optional<QUuid> uuidOf(const Value* v, const char* key);
    std::optional<QDateTime> dateOf(const Value* v, const char* key);
    std::optional<double> numberOf(const Value* v, const char* key);
    std::optional<qint64> integerOf(const Value* v, const char* key);

    const Value& m_json;
    DateCoding m_coding;
    QString m_error;
};

// Raw text of an enumeration case whose names are listed in case order.
template <class E, std::size_t N> Object enumText(E value, const std::array<const char*, N>& names)
{
    return Object(names[static_cast<std::size_t>(value)]);
}

} // namespace vz::FlightRecorderJson
