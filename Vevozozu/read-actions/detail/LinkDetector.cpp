#include "Vevozozu/read-actions/detail/LinkDetector.h"

namespace vz {

namespace {

// One alternation so that matches never overlap: a scheme URL, "mailto:", an e-mail address, "www.", and a
// bare host name under a well-known top-level domain with an optional path.
const unicode::Regex& linkPattern()
{
    static const unicode::Regex pattern = unicode::Regex::fromLiteral(QStringLiteral(
        "(?<![\\w@.])(?:"
        "([A-Za-z][A-Za-z0-9+.\\-]*)://[^\\s<>\"]+"
        "|((?i:mailto)):[^\\s<>\"]+"
        "|[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+"
        "|(?i:www)\\.[\\w\\-]+(?:\\.[\\w\\-]+)+(?:[/?#][^\\s<>\"]*)?"
        "|[\\w\\-]+(?:\\.[\\w\\-]+)*\\.(?i:com|org|net|edu|gov|io|dev|app|gg|co|me|tv|ly|uk|de|fr|ca|au)"
        "(?![\\w\\-])(?:[/?#][^\\s<>\"]*)?"
        ")"));
    return pattern;
}

// Sentence punctuation after a link belongs to the sentence; a closing bracket only when it closes
// nothing inside the link.
qsizetype trimmedLength(QStringView link)
{
    qsizetype length = link.size();
    while (length > 0) {
        const QChar c = link[length - 1];
        if (QStringLiteral(".,;:!?'\"").contains(c)) {
            --length;
            continue;
        }
        const auto closes = [&](QChar open) {
            return link.left(length).count(open) < link.left(length).count(c);
        };
        if ((c == u')' && closes(u'(')) || (c == u']' && closes(u'[')) || (c == u'}' && closes(u'{'))) {
            --length;
            continue;
        }
        break;
    }
    return length;
}

// A link never spans white space and needs an "@", a ":" before more text, or a "." before a letter or
// digit; only such runs are searched.
bool mayHoldLink(QStringView token)
{
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar c = token[i];
        if (c == u'@')
            return true;
        if ((c == u':' || c == u'.') && i + 1 < token.size() && token[i + 1].isLetterOrNumber())
            return true;
        if (c == u':' && i + 1 < token.size() && token[i + 1] == u'/')
            return true;
    }
    return false;
}

void linksIn(const QString& whole, qsizetype from, qsizetype length, std::vector<DetectedLink>& links)
{
    // White space before the run makes the search of the run alone equal to a search of the whole text.
    const QString text = whole.mid(from, length);
    for (const auto& match : linkPattern().matches(text)) {
        const auto range = match.range();
        const qsizetype kept = trimmedLength(QStringView(text).mid(range.location, range.length));
        if (kept == 0)
            continue;
        QString scheme;
        if (match.hasGroup(1))
            scheme = match.captured(text, 1).toLower();
        else if (match.hasGroup(2) || text.mid(range.location, kept).contains(u'@'))
            scheme = QStringLiteral("mailto");
        else
            scheme = QStringLiteral("http");
        links.push_back({{from + range.location, kept}, scheme});
    }
}

} // namespace

std::vector<DetectedLink> detectLinks(const QString& text)
{
    std::vector<DetectedLink> links;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && unicode::isWhitespace(text[i].unicode()))
            ++i;
        qsizetype end = i;
        while (end < text.size() && !unicode::isWhitespace(text[end].unicode()))
            ++end;
        if (end > i && mayHoldLink(QStringView(text).mid(i, end - i)))
            linksIn(text, i, end - i, links);
        i = end;
    }
    return links;
}

} // namespace vz
