#pragma once
// Enumerations stored as their raw text: one table per type, looked up both ways, and read from JSON
// as a single string.

#include "shared-identity/Result.h"

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace vz::detail {

template <class E, size_t N> using RawValueTable = std::array<std::pair<E, const char*>, N>;

template <class E, size_t N> QString rawValueIn(const RawValueTable<E, N>& table, E value)
{
    for (const auto& [candidate, raw] : table)
        if (candidate == value)
            return QString::fromLatin1(raw);
    return {};
}

// Exact text only: another letter case is no value.
template <class E, size_t N>
std::optional<E> fromRawValueIn(const RawValueTable<E, N>& table, const QString& text)
{
    for (const auto& [candidate, raw] : table)
        if (text == QLatin1String(raw))
            return candidate;
    return std::nullopt;
}

template <class E, size_t N>
Result<E, QString> fromJsonIn(const RawValueTable<E, N>& table, const nlohmann::json& json, const char* what)
{
    if (json.is_string())
        if (auto value = fromRawValueIn(table, QString::fromStdString(json.get<std::string>())))
            return *value;
    return fail(QStringLiteral("The data couldn't be read because it isn't in the correct format: not %1.")
                    .arg(QLatin1String(what)));
}

} // namespace vz::detail
