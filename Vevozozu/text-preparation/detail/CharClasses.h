#pragma once
// The characters without which a pass's pattern cannot match. One scan tells which of them a text holds;
// a pass whose needs are absent is skipped without looking at the text again.

#include <QStringView>
#include <cstdint>

namespace vz::detail {

namespace chars {
enum : uint32_t {
    digit = 1u << 0, // 0-9
    at = 1u << 1,
    slash = 1u << 2,
    colon = 1u << 3,
    percent = 1u << 4,
    degree = 1u << 5, // °
    period = 1u << 6,
    comma = 1u << 7,
    hyphen = 1u << 8, // the ASCII one
    dash = 1u << 9,   // – and —
    backtick = 1u << 10,
    squareBracket = 1u << 11,
    typographicQuote = 1u << 12, // “ ” ‘ ’
    currencySign = 1u << 13,     // $ and every code unit beyond ASCII in the currency symbol category
    fractionGlyph = 1u << 14,    // ¼ ½ ¾ and U+2150–U+215E
    fullwidthYen = 1u << 15,
    openingParenthesis = 1u << 16,
    closingParenthesis = 1u << 17,
    times = 1u << 18, // x X ×
    carriageReturn = 1u << 19,
};
}

namespace charsDetail {
struct AsciiTable {
    uint32_t bits[128] = {};
    constexpr AsciiTable()
    {
        for (char16_t c = u'0'; c <= u'9'; ++c)
            bits[c] = chars::digit;
        bits[u'@'] = chars::at;
        bits[u'/'] = chars::slash;
        bits[u':'] = chars::colon;
        bits[u'%'] = chars::percent;
        bits[u'.'] = chars::period;
        bits[u','] = chars::comma;
        bits[u'-'] = chars::hyphen;
        bits[u'`'] = chars::backtick;
        bits[u'['] = chars::squareBracket;
        bits[u']'] = chars::squareBracket;
        bits[u'$'] = chars::currencySign;
        bits[u'('] = chars::openingParenthesis;
        bits[u')'] = chars::closingParenthesis;
        bits[u'x'] = chars::times;
        bits[u'X'] = chars::times;
        bits[u'\r'] = chars::carriageReturn;
    }
};
inline constexpr AsciiTable kAscii;
uint32_t nonAsciiClasses(char16_t c);
} // namespace charsDetail

inline uint32_t classesOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? charsDetail::kAscii.bits[u] : charsDetail::nonAsciiClasses(u);
}

inline uint32_t classesOf(QStringView text)
{
    uint32_t found = 0;
    for (QChar c : text)
        found |= classesOf(c);
    return found;
}

} // namespace vz::detail
