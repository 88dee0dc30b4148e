#pragma once
// Enumerations stored in the preferences by their case name. Each such enumeration lists its cases once,
// in declaration order, in a RawValues specialisation; reading an unknown name gives nothing, so the
// caller's default applies.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <utility>

namespace vz {

template <class E> struct RawValues;

template <class E>
concept HasRawValues = requires
{
    RawValues<E>::names;
};

template <HasRawValues E> QString rawValue(E value)
{
    for (const auto& [c, name] : RawValues<E>::names)
        if (c == value)
            return QString(name);
    return {};
}

// Exact names only, letter case included.
template <HasRawValues E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& [c, name] : RawValues<E>::names)
        if (raw == name)
            return c;
    return std::nullopt;
}

// One entry whose raw value is the case name.
#define VZ_RAW_CASE(E, c)                                                                                    \
    {                                                                                                        \
        E::c, QLatin1StringView(#c)                                                                          \
    }

template <class E, size_t N> using RawValueList = std::array<std::pair<E, QLatin1StringView>, N>;

} // namespace vz
