#include "Vevozozu/read-actions/LinkDetector.h"

namespace vz {

namespace {

// One alternation so that matches never overlap: a scheme URL, "mailto:", an e-mail address, "www.", and a
// bare host name under a well-known top-level domain with an optional path.
const unicode::Regex& linkPattern()
{
    static const unicode::Regex pattern = unicode::Regex::fromLiteral(
        QStringLiteral("(?<![\\w@.])(?:"
                       "([A-Za-z][A-Za-z0-9+.\\-]*)://[^\\s<>\"]+"
                       "|(mailto):[^\\s<>\"]+"
                       "|[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+"
                       "|www\\.[\\w\\-]+(?:\\.[\\w\\-]+)+(?:[/?#][^\\s<>\"]*)?"
                       "|[\\w\\-]+(?:\\.[\\w\\-]+)*\\.(?:com|org|net|edu|gov|io|dev|app|gg|co|me|tv|ly|uk|de|fr|ca|au)"
                       "(?![\\w\\-])(?:[/?#][^\\s<>\"]*)?"
                       ")"),
        unicode::Regex::CaseInsensitive);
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
        const auto closes = [&](QChar open) { return link.left(length).count(open) < link.left(length).count(c); };
        if ((c == u')' && closes(u'(')) || (c == u']' && closes(u'[')) || (c == u'}' && closes(u'{'))) {
            --length;
            continue;
        }
        break;
    }
    return length;
}

} // namespace

std::vector<DetectedLink> detectLinks(const QString& text)
{
    std::vector<DetectedLink> links;
    for (const auto& match : linkPattern().matches(text)) {
        const auto range = match.range();
        const qsizetype length = trimmedLength(QStringView(text).mid(range.location, range.length));
        if (length == 0)
            continue;
        QString scheme;
        if (match.hasGroup(1))
            scheme = match.captured(text, 1).toLower();
        else if (match.hasGroup(2) || text.mid(range.location, length).contains(u'@'))
            scheme = QStringLiteral("mailto");
        else
            scheme = QStringLiteral("http");
        links.push_back({{range.location, length}, scheme});
    }
    return links;
}

} // namespace vz
