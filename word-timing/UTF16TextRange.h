#pragma once
// A stretch of text in UTF-16 code units, the unit QString indexes natively. Half-open.

#include <QHashFunctions>
#include <QtGlobal>
#include <cstddef>
#include <functional>

namespace vz {

struct UTF16TextRange {
    qint64 location = 0;
    qint64 length = 0;

    qint64 upperBound() const { return location + length; }
    bool contains(qint64 index) const { return location <= index && index < upperBound(); }
    // The overlap test of the projection and the timeline: an empty range overlaps only
    // what it lies strictly inside.
    bool overlaps(const UTF16TextRange& other) const
    {
        return location < other.upperBound() && other.location < upperBound();
    }

    bool operator==(const UTF16TextRange&) const = default;
};

inline size_t qHash(const UTF16TextRange& range, size_t seed = 0)
{
    return qHashMulti(seed, range.location, range.length);
}

} // namespace vz

template <> struct std::hash<vz::UTF16TextRange> {
    size_t operator()(const vz::UTF16TextRange& range) const noexcept { return vz::qHash(range); }
};
