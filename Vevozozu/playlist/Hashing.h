#pragma once
// Hashing of optional fields: presence first, then the value.

#include <QHashFunctions>
#include <optional>

namespace vz::detail {

template <class T> size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    using ::qHash;
    seed = ::qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}

} // namespace vz::detail
