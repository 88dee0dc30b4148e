/*
 * Works out the short texts that name a waiting read: the titles of History groups and the preview
 * of a conflict request. Titles and previews go through one whitespace split and are rejoined with
 * single spaces, so prefix and length checks are not misled by line breaks or indents. previewText
 * picks its source by the alternative held in the nested variants, then shortens it by words and
 * after that by characters.
 */
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "platform/unicode/GraphemeCursor.h"
#include "platform/unicode/Unicode.h"

#include <QRegularExpression>

namespace vz {

namespace {

QStringList tokens(const QString& text)
{
    QStringList out;
    QString current;
    for (const auto& s : unicode::scalars(text)) {
        if (unicode::isWhitespace(s.value)) {
            // exchange hands over the finished word and leaves current empty, so a run of several
            // spaces adds no empty token.
            if (!current.isEmpty())
                out.push_back(std::exchange(current, {}));
        } else {
            current.append(text.constData() + s.offset, s.width);
        }
    }
    if (!current.isEmpty())
        out.push_back(current);
    return out;
}

QString reduced(const QString& text)
{
    return tokens(text).join(u' ');
}

} // namespace

// The prefix test goes by characters, not words: "Car" gives way to "Cargo list". A title ending
// in "..." stays as it is.
QString preferredTitle(const QString& title, const QString& fallback)
{
    const QString t = reduced(title), f = reduced(fallback);
    // A prefix by whole characters: "Cafe" does not begin "Café" written with a combining accent.
    if (!t.isEmpty() && !t.endsWith(QStringLiteral("...")) && t.size() < f.size() && f.startsWith(t) &&
        unicode::GraphemeCursor(f).isBoundary(t.size()))
        return f;
    return t;
}

QString historyGroupTitle(const std::optional<ReadSourceContext>& sourceContext, const QString& title,
                          const QString& fullText)
{
    return preferredTitle(sourceContext ? sourceLabel(*sourceContext) : title, fullText);
}

QString HistoryEntryGroup::sourceGroupingKey() const
{
    if (entries.isEmpty())
        return emptyHistoryGroupTitle;
    const ConflictHistoryEntry& first = entries.front();
    return historyGroupTitle(first.sourceContext, first.title, first.fullText);
}

QString PendingPlaybackConflictRequest::previewText() const
{
    QString source;
    if (const auto* read = std::get_if<PendingReadNowPlaybackRequest>(&request)) {
        source = read->text;
    } else {
        const auto& intent = std::get<PendingHistoryPlaybackIntent>(request);
        if (const auto* group = std::get_if<PendingHistoryPlaybackIntent::EntryGroup>(&intent.target))
            source = group->group.sourceGroupingKey();
        else if (const auto* session = std::get_if<PendingHistoryPlaybackIntent::Session>(&intent.target))
            source = preferredTitle(
                session->group.session.title,
                session->group.entries.isEmpty() ? QString() : session->group.entries.front().fullText);
        else
            source = std::get<PendingHistoryPlaybackIntent::SessionChild>(intent.target).entry.title;
    }
    const QString words = tokens(source).mid(0, 16).join(u' ');
    const auto clusters = unicode::graphemeClusters(words);
    if (clusters.size() <= 140)
        return words;
    // clusters[139] is the 140th character and its end is a UTF-16 offset, so an emoji of several
    // code units is kept or dropped whole.
    return words.left(clusters[139].end());
}

} // namespace vz
