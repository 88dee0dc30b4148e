#include "Vevozozu/text-preparation/detail/CharClasses.h"

#include <QChar>

namespace vz::detail::charsDetail {

uint32_t nonAsciiClasses(char16_t c)
{
    switch (c) {
    case 0x00B0:
        return chars::degree;
    case 0x00D7:
        return chars::times;
    case 0x2013:
    case 0x2014:
        return chars::dash;
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
        return chars::typographicQuote;
    case 0xFFE5:
        return chars::fullwidthYen | chars::currencySign;
    default:
        break;
    }
    if ((c >= 0x00BC && c <= 0x00BE) || (c >= 0x2150 && c <= 0x215E))
        return chars::fractionGlyph;
    return QChar::category(char32_t(c)) == QChar::Symbol_Currency ? uint32_t(chars::currencySign) : 0u;
}

} // namespace vz::detail::charsDetail
