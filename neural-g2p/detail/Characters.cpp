#include "neural-g2p/detail/Characters.h"

#include "platform/unicode/Unicode.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace vz::detail {

// Code units whose grapheme break property is Other always stand alone, so the common case
// (plain letters and IPA symbols) needs neither a break iterator nor normalisation.
static bool standsAlone(char16_t u)
{
    if (u < 0x20 || (u >= 0xD800 && u <= 0xDFFF))
        return false;
    if (u < 0x7F)
        return true;
    return u_getIntPropertyValue(u, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER &&
           u_getIntPropertyValue(u, UCHAR_NFC_QUICK_CHECK) == UNORM_YES && u_getCombiningClass(u) == 0;
}

std::vector<QString> nfcCharacters(const QString& text)
{
    std::vector<QString> out;
    bool simple = true;
    for (QChar c : text) {
        if (!standsAlone(c.unicode())) {
            simple = false;
            break;
        }
    }
    if (simple) {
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
    std::vector<int> out;
    for (const QString& c : nfcCharacters(text)) {
        auto it = numbers.constFind(c);
        if (it == numbers.constEnd())
            it = numbers.insert(c, int(numbers.size()));
        out.push_back(*it);
    }
    return out;
}

int64_t levenshtein(const std::vector<int>& x, const std::vector<int>& y)
{
    if (x.empty())
        return int64_t(y.size());
    if (y.empty())
        return int64_t(x.size());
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

} // namespace vz::detail
