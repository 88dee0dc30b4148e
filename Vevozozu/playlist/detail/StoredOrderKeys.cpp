#include "Vevozozu/playlist/detail/StoredOrderKeys.h"

#include <algorithm>
#include <vector>

namespace vz::orderkeys {

namespace {

// The items that keep their keys: the longest subsequence of stored keys that rises along the final
// sequence (patience sorting). Moving one item of n keeps the other n - 1.
std::vector<bool> keptItems(const QList<std::optional<qint64>>& current)
{
    const qsizetype count = current.size();
    QList<qsizetype> tails; // tails[l]: the item that ends the rising run of length l + 1 with the lowest key
    std::vector<qsizetype> previous(std::size_t(count), -1);
    for (qsizetype i = 0; i < count; ++i) {
        if (!current[i])
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), *current[i],
                                         [&](qsizetype tail, qint64 key) { return *current[tail] < key; });
        const qsizetype length = at - tails.begin();
        previous[i] = length > 0 ? tails[length - 1] : -1;
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    std::vector<bool> kept(std::size_t(count), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.back(); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

} // namespace

Plan renumbering(qsizetype count)
{
    Plan result{{}, true};
    result.keys.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.keys.append(renumberedKey(i));
    return result;
}

Plan plan(const QList<std::optional<qint64>>& current, const QList<qint64>& obstacles)
{
    const qsizetype count = current.size();
    // A key another writer left outside the range: neither the room next to it nor a negated copy of it
    // (where moving rows step aside) can be trusted.
    for (const auto& key : current)
        if (key && (*key < 0 || *key > highestKey))
            return renumbering(count);
    const std::vector<bool> kept = keptItems(current);
    const bool anyKept = std::find(kept.begin(), kept.end(), true) != kept.end();
    // Nothing to place the others around (an emptied Playlist filled again).
    if (count > 0 && !anyKept)
        return renumbering(count);

    Plan result;
    result.keys.resize(count);
    for (qsizetype i = 0; i < count;) {
        if (kept[i]) {
            result.keys[i] = *current[i];
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < count && !kept[end])
            ++end;
        const qint64 moved = end - i;
        const bool atTop = i == 0, atBottom = end == count;
        qint64 low = atTop ? -1 : result.keys[i - 1];
        qint64 high = atBottom ? highestKey + 1 : *current[end];
        // The room must hold no row the store does not read: keep to the part next to the kept neighbour.
        const auto above = std::upper_bound(obstacles.begin(), obstacles.end(), low);
        if (above != obstacles.end() && *above < high) {
            if (atTop)
                low = *(std::lower_bound(obstacles.begin(), obstacles.end(), high) - 1);
            else
                high = *above;
        }
        // At either end a full spacing per item, so that the next move to that end finds room too.
        if (atTop && high - low > spacing * moved) {
            for (qint64 j = 0; j < moved; ++j)
                result.keys[i + j] = high - spacing * (moved - j);
        } else if (atBottom && high - low > spacing * moved) {
            for (qint64 j = 0; j < moved; ++j)
                result.keys[i + j] = low + spacing * (j + 1);
        } else {
            // Spread evenly: an item put back between the neighbours it left takes its old key again.
            const qint64 step = (high - low) / (moved + 1);
            if (step == 0)
                return renumbering(count);
            for (qint64 j = 0; j < moved; ++j)
                result.keys[i + j] = low + step * (j + 1);
        }
        i = end;
    }
    return result;
}

} // namespace vz::orderkeys
