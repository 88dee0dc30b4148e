#include "latin-g2p/detail/Characters.h"

#include "platform/unicode/Unicode.h"

#include <unicode/uchar.h>

namespace vz::latin_detail {

static bool standsAlone(char16_t u)
{
    if (u >= 0x20 && u < 0x7F)
        return true;
    if (u < 0x20 || (u >= 0xD800 && u <= 0xDFFF))
        return false;
    return u_getIntPropertyValue(u, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER &&
           u_getCombiningClass(u) == 0;
}

std::vector<qsizetype> characterBoundaries(QStringView text)
{
    std::vector<qsizetype> out;
    out.reserve(size_t(text.size()) + 1);
    bool simple = true;
    for (QChar c : text)
        if (!standsAlone(c.unicode())) {
            simple = false;
            break;
        }
    if (simple) {
        for (qsizetype i = 0; i <= text.size(); ++i)
            out.push_back(i);
        return out;
    }
    const QString copy = text.toString();
    for (const unicode::Range& r : unicode::graphemeClusters(copy))
        out.push_back(r.location);
    out.push_back(text.size());
    return out;
}

qsizetype characterCount(QStringView text)
{
    bool simple = true;
    for (QChar c : text)
        if (!standsAlone(c.unicode())) {
            simple = false;
            break;
        }
    return simple ? text.size() : qsizetype(characterBoundaries(text).size()) - 1;
}

} // namespace vz::latin_detail
