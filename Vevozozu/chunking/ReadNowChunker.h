#pragma once
// Cuts a prepared text into a short kickoff, medium bridges and sentence-sized chunks.
// A cut falls on a space of the normalised text, except inside a run without spaces longer
// than its chunk may be, where it falls between two grapheme clusters: the chunks joined by
// single spaces at the first kind of cut, and by nothing at the second, give the normalised
// text back.

#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"

#include <QStringList>
#include <utility>

namespace vz {

class ReadNowChunker {
public:
    ReadNowChunker() = default;
    explicit ReadNowChunker(ReadNowPlaybackPolicy policy) : policy(policy) {}

    ReadNowPlaybackPolicy policy;

    QList<ReadNowChunk> chunks(const QString& text, const std::optional<QString>& backendID) const;

    // Whitespace runs become one space; the ends are trimmed.
    static QString normalizedText(const QString& text);

    // The steps below normalise their input first; lengths are in characters.
    QString kickoffChunk(const QString& text, const std::optional<QString>& backendID) const;
    QStringList splitBridgeText(const QString& text, const std::optional<QString>& backendID) const;
    qint64 breakIndex(const QString& text, qint64 limit) const;
    QStringList sentenceChunks(const QString& text, qint64 targetCharacterCount, bool mergesShortTail) const;
    static bool endsWithClauseBreak(const QString& token);
    // (text before the dangling word, the word), when the text ends with "a", "an", "the", "to" or "of".
    static std::optional<std::pair<QString, QString>> trailingFunctionWordSplit(const QString& text);
    // The cap of the terminal-cue repair; it never cuts a chunk.
    qint64 maximumCharacterCount(ReadNowChunk::Phase phase, const std::optional<QString>& backendID) const;

    // Which chunking produced stored audio, per engine.
    static QString chunkerVersion(const std::optional<QString>& backendID);
};

} // namespace vz
