/*
 * Derives the texts and estimates of a read from its source text alone, by pure functions. Word
 * counting is the base of the time figures: it gives the whole reading time, and it weighs each
 * chunk when a given duration is shared out. Titles are collapsed and cut by grapheme count,
 * working on a prefix so that long articles stay cheap. The remaining functions map a duration, a
 * source or a failure message to a short sentence or label.
 */
#include "Vevozozu/read-policies/ReadStartTexts.h"

#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vz {

ReadNowPlaybackPolicy defaultReadNowPlaybackPolicy()
{
    // The figures are matched by position, so swapping two of them still compiles but cuts texts
    // differently.
    return ReadNowPlaybackPolicy{42, 52, 34, 44, 26, 34, 16, 24, 220, 520, 260, 115, 72, 240, 28};
}

// The code points walked in place: a list of every scalar of a 16 MiB article would take hundreds of MiB.
qint64 speechWordCount(const QString& text)
{
    qint64 words = 0;
    bool inWord = false;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = units[i];
        // A valid pair is read as one character, and the extra step skips its low half. The bound
        // is tested before the next unit is read, so a high surrogate at the very end falls
        // through to the replacement character.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
            c = QChar::surrogateToUcs4(units[i], units[i + 1]), ++i;
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone surrogate, as unicode::scalars() reads it
        const bool space = unicode::isWhitespace(c);
        // A word is counted at its first character, so " one  two " gives 2, and an empty or blank
        // text gives 0.
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                 double estimatedDurationSeconds)
{
    const QList<ReadNowChunk> chunks = defaultReadNowPlaybackPolicy().chunks(text, backendID);
    QList<qint64> words;
    words.reserve(chunks.size());
    qint64 total = 0;
    // The total must be known before any share can be computed, hence two passes; words[i] belongs
    // to chunks[i].
    for (const ReadNowChunk& chunk : chunks) {
        words.append(speechWordCount(chunk.text));
        total += words.back();
    }
    QList<QueueItemPlaybackChunk> result;
    result.reserve(chunks.size());
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        QueueItemPlaybackChunk chunk;
        chunk.id = chunks[i].index;
        chunk.text = chunks[i].text;
        // With an estimate of 60 s and chunks of 30 and 10 words, the shares are 45 s and 15 s. A
        // chunk without words weighs as one word, and the divisor is never below 1.
        const double share = estimatedDurationSeconds * double(std::max<qint64>(words[i], 1)) /
                             double(std::max<qint64>(total, 1));
        // The floor is applied per chunk, so the sum of many tiny chunks can exceed the whole
        // estimate.
        chunk.estimatedDurationSeconds = std::max(share, 0.25);
        result.append(std::move(chunk));
    }
    return result;
}

qint64 estimatedSpeechDurationSeconds(const QString& text)
{
    // 340 words give 120 s; 17 words give 6 s, which is raised to 20, as is an empty text.
    const double seconds = double(speechWordCount(text)) / 170.0 * 60.0;
    return std::max<qint64>(qint64(std::trunc(seconds)), 20);
}

QString queueItemTitle(const QString& text, const std::optional<QString>& titleOverride)
{
    constexpr qint64 maxLength = 240;
    QString base = text;
    if (titleOverride && !titleOverride->trimmed().isEmpty())
        base = titleOverride->trimmed();
    // A title is the start of a read: only a prefix of a long text is collapsed and counted. One of more
    // than maxLength + 1 characters decides it as the whole text would (the word that crosses its end
    // cannot fit the budget, and the last character, maybe cut short, is not needed).
    for (qsizetype limit = 4 * maxLength;; limit *= 4) {
        // The prefix grows from 960 to 3840 to 15360 units and so on. This matters for texts with
        // long runs of white space, where 960 units may collapse to a few characters. The loop
        // ends at the latest when the limit reaches the text's size.
        const bool complete = base.size() <= limit;
        const QString collapsed = collapsingWhitespace(complete ? base : base.left(limit));
        const qint64 count = unicode::graphemeCount(collapsed);
        if (complete && count <= maxLength)
            return collapsed;
        // Exactly 241 characters from an incomplete prefix do not settle the title, so a longer
        // prefix is tried.
        if (complete || count > maxLength + 1)
            return truncatingAtWordBoundary(collapsed, maxLength);
    }
}

Result<QString, PlaylistStoreError> queueItemTitle(const PlaylistText& text,
                                                   const std::optional<QString>& titleOverride)
{
    // Neither case needs the stored text: a usable override replaces it, and a short text is
    // covered by its preview. Otherwise the text is loaded, and a load error is passed on instead
    // of a title.
    if ((titleOverride && !titleOverride->trimmed().isEmpty()) || text.size() <= PlaylistText::previewLength)
        return queueItemTitle(text.preview(), titleOverride);
    auto whole = text.load();
    if (!whole)
        return fail(whole.error());
    return queueItemTitle(*whole, titleOverride);
}

QString compactDurationLabel(qint64 seconds)
{
    // There is no hour field: 3605 seconds give "60:05", and 0 gives "0 sec".
    const qint64 minutes = seconds / 60;
    const qint64 remainder = seconds - 60 * minutes;
    if (minutes != 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(remainder, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 sec").arg(remainder);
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

QString playbackFailureSummary(const QString& message)
{
    const QString lower = unicode::toLower(message);
    // The message is lowercased first, so needles must be written in lower case to match.
    const auto has = [&](const char* needle) { return lower.contains(QLatin1String(needle)); };
    // The order decides between overlapping messages: one that names both signal 15 and an exited
    // worker gets this more specific sentence.
    if (has("terminated with signal 15"))
        return QStringLiteral("Local worker exited after SIGTERM.");
    if (has("worker") && has("exited"))
        return QStringLiteral("Local worker exited unexpectedly.");
    if (has("audio") && has("playback"))
        return QStringLiteral("Audio playback could not continue.");
    return QStringLiteral("Playback failed before completion.");
}

} // namespace vz
