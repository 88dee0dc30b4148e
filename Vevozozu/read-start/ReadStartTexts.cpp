/*
 * Turns raw text into the chunks, time estimates, titles and short messages that a read shows and
 * plays. Chunking runs the text through one default policy and shares a duration among the pieces
 * by word count. Titles go through a common whitespace collapse and are then cut at a word
 * boundary. The functions keep no state and work only from their arguments. Lengths come in
 * different units: code units for scan limits, user-perceived characters for title lengths and
 * whitespace-separated words for time.
 */
#include "Vevozozu/read-start/ReadStartTexts.h"

#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vz {

// The values are given by position, so their order must follow the policy type.
// ReadStart::resumeEntry and makePlaybackChunks both chunk with this policy; changing a number can
// move chunk boundaries and so shift what a saved chunk index points to.
ReadNowPlaybackPolicy defaultReadNowPlaybackPolicy()
{
    return ReadNowPlaybackPolicy{42, 52, 34, 44, 26, 34, 16, 24, 220, 520, 260, 115, 72, 240, 28};
}

// Counts each step from white space into other text, so repeated spaces add nothing and empty text
// gives 0. Punctuation standing alone counts as a word: "a - b" is 3.
qint64 speechWordCount(const QString& text)
{
    qint64 words = 0;
    bool inWord = false;
    for (const auto& scalar : unicode::scalars(text)) {
        const bool space = unicode::isWhitespace(scalar.value);
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

// Shares the estimate out in proportion to words: 10 s over chunks of 3 and 1 words gives 7.5 s
// and 2.5 s.
QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                 double estimatedDurationSeconds)
{
    const QList<ReadNowChunk> chunks = defaultReadNowPlaybackPolicy().chunks(text, backendID);
    QList<qint64> words;
    words.reserve(chunks.size());
    qint64 total = 0;
    for (const ReadNowChunk& chunk : chunks) {
        words.append(speechWordCount(chunk.text));
        total += words.back();
    }
    QList<QueueItemPlaybackChunk> result;
    result.reserve(chunks.size());
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        QueueItemPlaybackChunk chunk;
        // The id is the policy's chunk index; startRestoredQueue compares it with the start chunk.
        chunk.id = chunks[i].index;
        chunk.text = chunks[i].text;
        // A chunk without words counts as one, and the total is at least 1, which avoids dividing
        // by zero. The 0.25 s floor can push the sum above the estimate: 1 s over 99 and 1 words
        // gives 0.99 s and 0.25 s.
        const double share = estimatedDurationSeconds * double(std::max<qint64>(words[i], 1)) /
                             double(std::max<qint64>(total, 1));
        chunk.estimatedDurationSeconds = std::max(share, 0.25);
        result.append(std::move(chunk));
    }
    return result;
}

// Assumes 170 words a minute, drops the fraction and never goes below 20 s: 100 words give 35 s,
// while 10 words or empty text give 20 s.
qint64 estimatedSpeechDurationSeconds(const QString& text)
{
    const double seconds = double(speechWordCount(text)) / 170.0 * 60.0;
    return std::max<qint64>(qint64(std::trunc(seconds)), 20);
}

namespace {

// The text with every run of white space as one space and both ends trimmed, up to the first scalar that
// would make it longer than `limit` code units; `complete` says whether the whole text was taken.
QString collapsedPrefix(const QString& text, qsizetype limit, bool* complete = nullptr)
{
    QString out;
    out.reserve(std::min(text.size(), limit));
    bool pendingSpace = false;
    const QStringView view(text);
    // Scalar by scalar, only as far as the prefix goes; a lone surrogate counts as U+FFFD, as everywhere.
    for (qsizetype i = 0; i < view.size();) {
        const char16_t unit = view[i].unicode();
        // A surrogate pair is taken as one step of width 2, so the limit can't split it.
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < view.size() &&
                          QChar::isLowSurrogate(view[i + 1].unicode());
        const qsizetype width = pair ? 2 : 1;
        const char32_t value = pair ? QChar::surrogateToUcs4(unit, view[i + 1].unicode())
                               : QChar::isSurrogate(unit) ? char32_t(0xFFFD)
                                                          : char32_t(unit);
        // White space is only remembered, and only once there is output. Leading space is thus
        // dropped, and trailing space is never written because no scalar follows it.
        if (unicode::isWhitespace(value)) {
            pendingSpace = !out.isEmpty();
            i += width;
            continue;
        }
        // The pending space counts too. With limit 3, "ab cd" stops at "c", which would need 2 + 1
        // + 1 units, and returns "ab".
        if (out.size() + (pendingSpace ? 1 : 0) + width > limit) {
            if (complete)
                *complete = false;
            return out;
        }
        if (pendingSpace)
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(view.mid(i, width));
        i += width;
    }
    if (complete)
        *complete = true;
    return out;
}

} // namespace

QString collapsingWhitespace(const QString& text)
{
    // Collapsing never lengthens a text, so its own size is a limit that cannot cut anything off.
    return collapsedPrefix(text, text.size());
}

namespace {

// The first `count` user-perceived characters of a text.
QString graphemePrefix(const QString& text, qint64 count)
{
    const auto clusters = unicode::graphemeClusters(text);
    if (qint64(clusters.size()) <= count)
        return text;
    // This is the first cluster left out, so its start is the length to keep.
    const auto& end = clusters[std::size_t(count)];
    return text.left(end.location);
}

} // namespace

// Keeps whole words and reserves three characters for the dots. "alpha beta gamma" at 13 has a
// budget of 10, which "alpha beta" fills exactly, giving "alpha beta..." at 13. A maxLength below
// 4 still keeps one character, so the result can then exceed it.
QString truncatingAtWordBoundary(const QString& text, qint64 maxLength)
{
    const QString collapsed = collapsingWhitespace(text);
    if (unicode::graphemeCount(collapsed) <= maxLength)
        return collapsed;
    const qint64 budget = std::max<qint64>(maxLength - 3, 1);
    QString kept;
    qint64 keptLength = 0;
    for (const QString& word : collapsed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qint64 wordLength = unicode::graphemeCount(word);
        const qint64 joined = kept.isEmpty() ? wordLength : keptLength + 1 + wordLength;
        if (joined > budget)
            break;
        if (!kept.isEmpty())
            kept.append(QLatin1Char(' '));
        kept.append(word);
        keptLength = joined;
    }
    // The first word alone was over the budget, so it is cut inside, between user-perceived
    // characters.
    if (kept.isEmpty())
        kept = graphemePrefix(collapsed, budget);
    return kept + QStringLiteral("...");
}

QString queueItemTitle(const QString& text, const std::optional<QString>& titleOverride)
{
    constexpr qint64 maxLength = 240;
    QString base = text;
    // A blank override counts as none, and the title then comes from the text.
    if (titleOverride && !titleOverride->trimmed().isEmpty())
        base = titleOverride->trimmed();
    // A title is the start of a read: only a prefix of a long text is collapsed and counted. One of more
    // than maxLength + 1 characters decides it as the whole text would (the word that crosses its end
    // cannot fit the budget, and the last character, maybe cut short, is not needed).
    for (qsizetype limit = 4 * maxLength;; limit *= 4) {
        bool complete = false;
        const QString collapsed = collapsedPrefix(base, limit, &complete);
        // A cut prefix that is still too short to decide, for instance one full of combining
        // marks, is retried with four times the limit: 960, 3840 and so on. The loop ends at the
        // latest when the limit covers the whole text.
        if (complete || unicode::graphemeCount(collapsed) > maxLength + 1)
            return complete && unicode::graphemeCount(collapsed) <= maxLength
                       ? collapsed
                       : truncatingAtWordBoundary(collapsed, maxLength);
    }
}

// 59 gives "59 sec", 75 gives "1:15" and 120 gives "2:00". Hours are not split off, so 3600 gives
// "60:00".
QString compactDurationLabel(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    const qint64 remainder = seconds - 60 * minutes;
    if (minutes != 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(remainder, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 sec").arg(remainder);
}

QString contentSourceLabel(ContentSource source)
{
    switch (source) {
    case ContentSource::typedText:
        return QStringLiteral("Typed Text");
    case ContentSource::clipboard:
        return QStringLiteral("Clipboard");
    case ContentSource::selectedText:
        return QStringLiteral("Selected Text");
    case ContentSource::browserArticle:
        return QStringLiteral("Browser Article");
    case ContentSource::webArticle:
        return QStringLiteral("Web Article");
    case ContentSource::pdf:
        return QStringLiteral("PDF");
    case ContentSource::epub:
        return QStringLiteral("EPUB");
    case ContentSource::ocr:
        return QStringLiteral("OCR Capture");
    case ContentSource::bookDocument:
        return QStringLiteral("Book/Doc");
    }
    // Reached only by a value outside the cases above. Leaving out a default lets compilers warn
    // when a new source has no label.
    return {};
}

QString queueItemSourceNote(ContentSource source)
{
    switch (source) {
    case ContentSource::typedText:
        return QStringLiteral("Added from typed or pasted draft text.");
    case ContentSource::clipboard:
        return QStringLiteral("Added from clipboard reading.");
    case ContentSource::selectedText:
        return QStringLiteral("Added from selected text capture.");
    case ContentSource::browserArticle:
        return QStringLiteral("Added from browser article import.");
    case ContentSource::webArticle:
        return QStringLiteral("Added from web article.");
    case ContentSource::pdf:
        return QStringLiteral("Added from PDF import.");
    case ContentSource::epub:
        return QStringLiteral("Added from EPUB import.");
    case ContentSource::ocr:
        return QStringLiteral("Added from OCR capture.");
    case ContentSource::bookDocument:
        return QStringLiteral("Added from Book / Document Reading.");
    }
    return {};
}

// Matches lower-case fragments against the lowered message, and the first match wins. The signal
// test comes first because such a message may also mention a worker that exited. The paired words
// may stand anywhere and in either order.
QString playbackFailureSummary(const QString& message)
{
    const QString lower = unicode::toLower(message);
    const auto has = [&](const char* needle) { return lower.contains(QLatin1String(needle)); };
    if (has("terminated with signal 15"))
        return QStringLiteral("Local worker exited after SIGTERM.");
    if (has("worker") && has("exited"))
        return QStringLiteral("Local worker exited unexpectedly.");
    if (has("audio") && has("playback"))
        return QStringLiteral("Audio playback could not continue.");
    return QStringLiteral("Playback failed before completion.");
}

} // namespace vz
