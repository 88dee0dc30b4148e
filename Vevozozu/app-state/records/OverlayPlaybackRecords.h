#pragma once
// The player's model of where playback stands: the scrub preview (where a scrubber position would resume),
// the chunks of the read that plays with its clock and highlighted word, and the real-time factor of its
// synthesis. Plain values without equality: assigning a scrub preview to its observable field always
// notifies. Nothing here is saved or sent anywhere.

#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "word-timing/UTF16TextRange.h"
#include "word-timing/WordTimingTimeline.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vz {

struct OverlayScrubPreview {
    QUuid itemID;
    ReadNowPlaybackLocation playbackLocation;
    // word with its range when the position snapped to a word, else chunk; never silence.
    std::optional<PlaybackTextHighlightKind> previewHighlightKind;
    QString previewText;
    QString previewDetail;
    double currentMessageElapsedSeconds = 0; // within 0 ... the item's resolved duration
    double actualQueueElapsedSeconds = 0;    // past items of the transport, plus the above
};

struct OverlayPlaybackChunk {
    QString text;
    QStringList words; // one per range, cut from text
    QList<UTF16TextRange> wordRanges;
    std::optional<WordTimingTimeline> wordTiming;
    qint64 chunkIndex = 1; // display number, from 1
    qint64 totalChunks = 1;
    double durationSeconds = minimumDurationSeconds;

    // A chunk never counts as shorter than this on the player's clock.
    static constexpr double minimumDurationSeconds = 0.25;
};

struct OverlayPlaybackProgress {
    OverlayPlaybackChunk activeChunk;
    QList<OverlayPlaybackChunk> queuedChunks; // reported after the active one, in arrival order
    QHash<qint64, OverlayPlaybackChunk> chunksByDisplayIndex;
    QStringList words; // activeChunk.words
    qsizetype currentWordIndex = 0;
    qint64 displayChunkOffset = 0; // chunks of the item before the first one played
    double completedChunkSeconds = 0;
    double elapsedBeforePause = 0; // of the active chunk, before the current uninterrupted run
    QDateTime startedAt;           // of the current uninterrupted run
    std::optional<double> latestAudioElapsedSeconds;
};

struct ActiveReadRealTimeFactor {
    double synthesisSeconds = 0;
    double audioSeconds = 0;

    // Adds one prepared chunk: only with a synthesis time of at least 0 and audio of more than 0 seconds.
    void add(std::optional<double> chunkSynthesisSeconds, double chunkAudioSeconds)
    {
        if (!chunkSynthesisSeconds || !(*chunkSynthesisSeconds >= 0) || !(chunkAudioSeconds > 0))
            return;
        synthesisSeconds += *chunkSynthesisSeconds;
        audioSeconds += chunkAudioSeconds;
    }

    // Defined only while audio has been measured.
    std::optional<double> factor() const
    {
        if (audioSeconds > 0)
            return synthesisSeconds / audioSeconds;
        return std::nullopt;
    }
};

} // namespace vz
