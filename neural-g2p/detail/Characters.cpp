#include "neural-g2p/detail/Characters.h"

#include "platform/unicode/Unicode.h"

#include <algorithm>
#include <atomic>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace vz::detail {

// Code units whose grapheme break property is Other always stand alone, so the common case
// (plain letters and IPA symbols) needs neither a break iterator nor normalisation. The answer
// for each code unit is looked up once.
static bool standsAloneUncached(char16_t u)
{
    if (u < 0x20 || (u >= 0xD800 && u <= 0xDFFF))
        return false;
    if (u < 0x7F)
        return true;
    return u_getIntPropertyValue(u, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER &&
           u_getIntPropertyValue(u, UCHAR_NFC_QUICK_CHECK) == UNORM_YES && u_getCombiningClass(u) == 0;
}

static bool standsAlone(char16_t u)
{
    enum : uint8_t { unknown = 0, no = 1, yes = 2 };
    static std::atomic<uint8_t> known[0x10000];
    uint8_t state = known[u].load(std::memory_order_relaxed);
    if (state == unknown) {
        state = standsAloneUncached(u) ? yes : no;
        known[u].store(state, std::memory_order_relaxed);
    }
    return state == yes;
}

bool isPlainText(const QString& text)
{
    for (QChar c : text)
        if (!standsAlone(c.unicode()))
            return false;
    return true;
}

std::vector<QString> nfcCharacters(const QString& text)
{
    std::vector<QString> out;
    if (isPlainText(text)) {
        out.reserve(text.size());
        for (QChar c : text)
            out.emplace_back(c);
        return out;
    }
    QString nfc = unicode::normalized(text, unicode::NormalizationForm::NFC);
    for (const unicode::Range& r : unicode::graphemeClusters(nfc))
        out.push_back(nfc.mid(r.location, r.length));
    return out;
}

std::vector<int> characterNumbers(const QString& text, QHash<QString, int>& numbers)
{
    // A character of one code unit is numbered by it; longer ones from 65536 on.
    std::vector<int> out;
    if (isPlainText(text)) {
        out.reserve(size_t(text.size()));
        for (QChar c : text)
            out.push_back(int(c.unicode()));
        return out;
    }
    for (const QString& c : nfcCharacters(text)) {
        if (c.size() == 1) {
            out.push_back(int(c[0].unicode()));
            continue;
        }
        auto it = numbers.constFind(c);
        if (it == numbers.constEnd())
            it = numbers.insert(c, 0x10000 + int(numbers.size()));
        out.push_back(*it);
    }
    return out;
}

namespace {

int64_t levenshteinTable(const std::vector<int>& x, const std::vector<int>& y)
{
    std::vector<int64_t> previous(y.size() + 1);
    std::vector<int64_t> current(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        previous[j] = int64_t(j);
    for (size_t i = 1; i <= x.size(); ++i) {
        current[0] = int64_t(i);
        for (size_t j = 1; j <= y.size(); ++j) {
            const int64_t substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[y.size()];
}

// The same distance with one bit per character of a pattern of at most 64 (Myers, in Hyyrö's
// form): each character of the text updates the whole column of differences at once.
int64_t levenshteinBits(const std::vector<int>& pattern, const std::vector<int>& text)
{
    const size_t m = pattern.size();
    std::vector<std::pair<int, uint64_t>> equal; // character number -> its positions in the pattern
    for (size_t i = 0; i < m; ++i) {
        auto it =
            std::find_if(equal.begin(), equal.end(), [&](const auto& e) { return e.first == pattern[i]; });
        if (it == equal.end())
            it = equal.insert(equal.end(), {pattern[i], 0});
        it->second |= uint64_t(1) << i;
    }
    const uint64_t last = uint64_t(1) << (m - 1);
    uint64_t pv = ~uint64_t(0), mv = 0;
    int64_t score = int64_t(m);
    for (int c : text) {
        uint64_t eq = 0;
        for (const auto& e : equal)
            if (e.first == c) {
                eq = e.second;
                break;
            }
        const uint64_t xv = eq | mv;
        const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
        uint64_t ph = mv | ~(xh | pv);
        uint64_t mh = pv & xh;
        if (ph & last)
            ++score;
        else if (mh & last)
            --score;
        ph = (ph << 1) | 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
    }
    return score;
}

} // namespace

int64_t levenshtein(const std::vector<int>& x, const std::vector<int>& y)
{
    if (x.empty())
        return int64_t(y.size());
    if (y.empty())
        return int64_t(x.size());
    const std::vector<int>& shorter = x.size() <= y.size() ? x : y;
    const std::vector<int>& longer = x.size() <= y.size() ? y : x;
    if (shorter.size() <= 64)
        return levenshteinBits(shorter, longer);
    return levenshteinTable(x, y);
}

} // namespace vz::detail
