#include "neural-g2p/detail/Characters.h"

#include "platform/unicode/Unicode.h"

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

} // namespace vz::detail
