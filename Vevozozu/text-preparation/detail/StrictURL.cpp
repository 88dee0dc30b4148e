/*
 * Takes an absolute address apart at its delimiters and checks each piece against the characters
 * its component may hold before storing it. After the scheme, parse() cuts the fragment and then
 * the query off the end, takes the authority off the front, and leaves the path. The first piece
 * that fails ends the parse with nothing. The host alone is stored decoded, through
 * percentDecoded(); path, query and fragment keep their escapes.
 */
#include "Vevozozu/text-preparation/detail/StrictURL.h"

#include <QStringDecoder>

namespace vz::detail {

namespace {

// Compares ranges instead of asking QChar::isLetter(), which would also accept letters beyond
// ASCII such as "é".
bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isHex(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool isUnreserved(QChar c)
{
    return isAlpha(c) || isAsciiDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}
bool isSubDelim(QChar c)
{
    return QStringView(u"!$&'()*+,;=").contains(c);
}
bool isPchar(QChar c)
{
    return isUnreserved(c) || isSubDelim(c) || c == u':' || c == u'@';
}

// Every character passes `allowed` or starts a well-formed percent escape.
template <typename Allowed> bool isValidComponent(QStringView s, Allowed allowed)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            // Both digits must lie inside the piece: "a%2" fails at i = 1, since 1 + 2 reaches the
            // size of 3.
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(s[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<StrictURL> StrictURL::parse(const QString& text)
{
    StrictURL url;
    const qsizetype colon = text.indexOf(u':');
    // Covers a missing colon, an empty scheme and empty text, so text[0] is read only when it
    // exists.
    if (colon <= 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (qsizetype i = 1; i < colon; ++i)
        if (!isAlpha(text[i]) && !isAsciiDigit(text[i]) && text[i] != u'+' && text[i] != u'-' &&
            text[i] != u'.')
            return std::nullopt;
    url.scheme = text.left(colon);

    QStringView rest = QStringView(text).mid(colon + 1);
    // The fragment goes first because it may hold "?": in "a:b#c?d" it is "c?d" and there is no
    // query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        const QStringView fragment = rest.mid(hash + 1);
        if (!isValidComponent(fragment, [](QChar c) { return isPchar(c) || c == u'/' || c == u'?'; }))
            return std::nullopt;
        url.percentEncodedFragment = fragment.toString();
        rest = rest.left(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        const QStringView query = rest.mid(question + 1);
        if (!isValidComponent(query, [](QChar c) { return isPchar(c) || c == u'/' || c == u'?'; }))
            return std::nullopt;
        url.percentEncodedQuery = query.toString();
        rest = rest.left(question);
    }
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        qsizetype slash = rest.indexOf(u'/');
        QStringView authority = slash < 0 ? rest : rest.left(slash);
        // The slash stays with the path: "//h/p" gives the authority "h" and the path "/p".
        rest = slash < 0 ? QStringView() : rest.mid(slash);
        // Splitting at the last "@" leaves an earlier one in the user part, whose set lacks it, so
        // "a@b@h" is rejected.
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            if (!isValidComponent(authority.left(at),
                                  [](QChar c) { return isUnreserved(c) || isSubDelim(c) || c == u':'; }))
                return std::nullopt;
            authority = authority.mid(at + 1);
        }
        QStringView host;
        if (authority.startsWith(u'[')) {
            const qsizetype close = authority.indexOf(u']');
            if (close < 0)
                return std::nullopt;
            // The brackets stay in the host: "[::1]:80" gives "[::1]" and leaves ":80" for the
            // port.
            host = authority.left(close + 1);
            if (!isValidComponent(host.mid(1, host.size() - 2), [](QChar c) {
                    return isHex(c) || c == u':' || c == u'.' || isUnreserved(c);
                }))
                return std::nullopt;
            authority = authority.mid(close + 1);
            if (!authority.isEmpty() && !authority.startsWith(u':'))
                return std::nullopt;
        } else {
            const qsizetype portColon = authority.indexOf(u':');
            host = portColon < 0 ? authority : authority.left(portColon);
            // The colon is kept, so "h:" gives an empty port and "h" gives none.
            authority = portColon < 0 ? QStringView() : authority.mid(portColon);
            if (!isValidComponent(host, [](QChar c) { return isUnreserved(c) || isSubDelim(c); }))
                return std::nullopt;
        }
        if (!authority.isEmpty()) {
            const QStringView port = authority.mid(1);
            for (QChar c : port)
                if (!isAsciiDigit(c))
                    return std::nullopt;
            url.port = port.toString();
        }
        // A host whose bytes are not UTF-8, such as "%FF", is kept in its encoded form instead of
        // failing the parse.
        url.host = percentDecoded(host.toString()).value_or(host.toString());
    }
    if (!isValidComponent(rest, [](QChar c) { return isPchar(c) || c == u'/'; }))
        return std::nullopt;
    url.percentEncodedPath = rest.toString();
    return url;
}

// Collects bytes before decoding, because one character may span several escapes: "%C3%A9" becomes
// two bytes and then "é".
std::optional<QString> percentDecoded(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            bytes.append(char(QStringView(text).mid(i + 1, 2).toUInt(nullptr, 16)));
            i += 2;
        } else if (text[i] == u'%') {
            return std::nullopt;
        } else {
            bytes.append(text.mid(i, 1).toUtf8());
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to a QString, so hasError() has to be asked
    // after this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace vz::detail
