/*
 * Measures a text in one pass over its Unicode scalars and writes the counts as one log line. The
 * constructor fills every field, so logDescription only formats, and passes the fingerprint
 * through redacted on the way.
 */
#include "Vevozozu/read-actions/detail/TextRepresentationDiagnostics.h"

#include "platform/log/Log.h"
#include "platform/unicode/Unicode.h"

#include <QCryptographicHash>

namespace vz {

namespace {

bool isMarkdownDelimiter(char32_t c)
{
    switch (c) {
    case U'[':
    case U']':
    case U'(':
    case U')':
    case U'{':
    case U'}':
    case U'*':
    case U'_':
    case U'`':
    case U'#':
    case U'>':
    case U'~':
    case U'!':
        return true;
    default:
        return false;
    }
}

} // namespace

TextRepresentationDiagnostics::TextRepresentationDiagnostics(const QString& text)
    : utf16Count(text.size()), graphemeCount(unicode::graphemeCount(text)),
      fingerprint(
          QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex()))
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one scalar and its second half is skipped: "a" followed by an emoji
        // outside the basic plane gives utf16=3 but scalars=2.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // It therefore also raises the replacement count below, even when the text holds no
            // U+FFFD itself.
            c = 0xFFFD; // a lone surrogate reads as the replacement character
        }
        ++scalarCount;
        if (isMarkdownDelimiter(c))
            ++markdownDelimiterCount;
        // A scalar adds to at most one of these three counts, while the other tests here are
        // independent of them.
        if (unicode::isMark(c))
            ++combiningMarkCount;
        else if (unicode::isControl(c))
            ++controlCount;
        else if (unicode::isFormat(c))
            ++formatCount;
        if (c == 0xFFFD)
            ++replacementCharacterCount;
        if (c == 0xFFFC)
            ++objectReplacementCount;
        if (unicode::isWhitespace(c) && c != U'\t' && c != U'\n' && c != U'\r' && c != U' ')
            ++unusualWhitespaceCount;
    }
}

QString TextRepresentationDiagnostics::logDescription() const
{
    // Each arg call fills the lowest marker left, so the calls must follow the order of the
    // markers, not that of the fields.
    return QStringLiteral(
               "utf16=%1 scalars=%2 graphemes=%3 fingerprint=%4 markdown=%5 controls=%6 formats=%7 "
               "objects=%8 unusualWhitespace=%9 combining=%10 replacements=%11")
        .arg(utf16Count)
        .arg(scalarCount)
        .arg(graphemeCount)
        .arg(redacted(fingerprint))
        .arg(markdownDelimiterCount)
        .arg(controlCount)
        .arg(formatCount)
        .arg(objectReplacementCount)
        .arg(unusualWhitespaceCount)
        .arg(combiningMarkCount)
        .arg(replacementCharacterCount);
}

} // namespace vz
