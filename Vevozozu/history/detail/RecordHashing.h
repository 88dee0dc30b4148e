#pragma once
// Hashing of record fields: optionals feed a presence marker then the value, doubles their bit
// pattern with negative zero fed as positive zero (so values that compare equal hash equally).

#include "Vevozozu/playlist/Hashing.h"

#include <QHashFunctions>
#include <bit>
#include <cstdint>
#include <optional>

namespace vz::detail {

inline size_t hashDouble(double value, size_t seed)
{
    return ::qHash(quint64(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value)), seed);
}

inline size_t hashOptionalDouble(const std::optional<double>& value, size_t seed)
{
    seed = ::qHash(value.has_value(), seed);
    return value ? hashDouble(*value, seed) : seed;
}

} // namespace vz::detail
