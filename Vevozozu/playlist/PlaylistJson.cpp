#include "Vevozozu/playlist/PlaylistJson.h"

#include "platform/core/Identifiers.h"

#include <cmath>

namespace vz::playlist_json {

namespace {

[[noreturn]] void mistyped(const char* key, const char* type)
{
    throw DecodeError{
        QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(type), QLatin1String(key))};
}

const nlohmann::json& required(const nlohmann::json& json, const char* key)
{
    const auto* value = present(json, key);
    if (!value)
        throw DecodeError{QStringLiteral("No value associated with key \"%1\".").arg(QLatin1String(key))};
    return *value;
}

template <class T>
std::optional<T> ifPresent(const nlohmann::json& json, const char* key,
                           T (*read)(const nlohmann::json&, const char*))
{
    return present(json, key) ? std::optional<T>(read(json, key)) : std::nullopt;
}

} // namespace

const nlohmann::json* present(const nlohmann::json& json, const char* key)
{
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

void requireObject(const nlohmann::json& json, const char* what)
{
    if (!json.is_object())
        throw DecodeError{QStringLiteral("Expected %1 object.").arg(QLatin1String(what))};
}

QString string(const nlohmann::json& json, const char* key)
{
    const auto& value = required(json, key);
    if (!value.is_string())
        mistyped(key, "a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<QString> optionalString(const nlohmann::json& json, const char* key)
{
    return ifPresent(json, key, &string);
}

QUuid uuid(const nlohmann::json& json, const char* key)
{
    const QString text = string(json, key);
    const QUuid id = parseUuid(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        throw DecodeError{QStringLiteral("Invalid UUID string for key \"%1\".").arg(QLatin1String(key))};
    return id;
}

qint64 integer(const nlohmann::json& json, const char* key)
{
    const auto& value = required(json, key);
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
            return qint64(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        return qint64(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double beyond the range.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return qint64(d);
    }
    mistyped(key, "a 64-bit integer");
}

double number(const nlohmann::json& json, const char* key)
{
    const auto& value = required(json, key);
    if (!value.is_number())
        mistyped(key, "a number");
    return value.get<double>();
}

std::optional<double> optionalNumber(const nlohmann::json& json, const char* key)
{
    return ifPresent(json, key, &number);
}

bool boolean(const nlohmann::json& json, const char* key)
{
    const auto& value = required(json, key);
    if (!value.is_boolean())
        mistyped(key, "a boolean");
    return value.get<bool>();
}

std::optional<bool> optionalBoolean(const nlohmann::json& json, const char* key)
{
    return ifPresent(json, key, &boolean);
}

const nlohmann::json& array(const nlohmann::json& json, const char* key)
{
    const auto& value = required(json, key);
    if (!value.is_array())
        mistyped(key, "an array");
    return value;
}

} // namespace vz::playlist_json
