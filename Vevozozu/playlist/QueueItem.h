#pragma once
// A read as playback sees it: its text, engine and voice, its place on the playing timeline, its
// background preparation and its chunks with whatever audio exists for them. Immutable values; the
// updating...() operations return changed copies and the owner replaces the old value.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/playlist/PlaylistText.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "word-timing/WordTimingTimeline.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <array>
#include <optional>
#include <variant>

namespace vz {

struct QueueItemPlaybackChunk {
    qint64 id = 0; // the chunk's index within its item, as playback events name it
    QString text;
    double estimatedDurationSeconds = 0;
    std::optional<double> actualDurationSeconds;
    std::optional<QUrl> retainedAudioURL;
    std::optional<double> retainedSampleRate;
    std::optional<WordTimingTimeline> retainedWordTiming;

    // What the chunk plays for: its measured length once synthesised, its estimate before.
    double durationSeconds() const { return actualDurationSeconds.value_or(estimatedDurationSeconds); }

    bool operator==(const QueueItemPlaybackChunk&) const = default;
};

size_t qHash(const QueueItemPlaybackChunk& chunk, size_t seed = 0);

enum class PlaybackTimelineState { past, playing, upNext };
inline constexpr std::array<PlaybackTimelineState, 3> allPlaybackTimelineStates{
    PlaybackTimelineState::past, PlaybackTimelineState::playing, PlaybackTimelineState::upNext};
QString rawValue(PlaybackTimelineState state);
// Exact raw values only ("past", "playing", "upNext").
std::optional<PlaybackTimelineState> playbackTimelineStateFromRawValue(const QString& rawValue);

enum class QueueItemPreparationState { idle, preparingNext, preparedAhead };
inline constexpr std::array<QueueItemPreparationState, 3> allQueueItemPreparationStates{
    QueueItemPreparationState::idle, QueueItemPreparationState::preparingNext,
    QueueItemPreparationState::preparedAhead};
QString rawValue(QueueItemPreparationState state);
std::optional<QueueItemPreparationState> queueItemPreparationStateFromRawValue(const QString& rawValue);

// Who takes over when the read completes: the timeline, or the Book reading session that owns the read.
struct ReadNowCompletionOwner {
    struct Normal {
        bool operator==(const Normal&) const = default;
    };
    struct BookReading {
        QUuid sessionID;
        bool operator==(const BookReading&) const = default;
    };

    std::variant<Normal, BookReading> owner;

    static ReadNowCompletionOwner normal() { return {Normal{}}; }
    static ReadNowCompletionOwner bookReading(const QUuid& sessionID) { return {BookReading{sessionID}}; }
    // The session, for a read of a Book reading session.
    std::optional<QUuid> bookReadingSessionID() const;

    bool operator==(const ReadNowCompletionOwner&) const = default;
};

// 0 for normal; 1 and the session id for a Book reading session.
size_t qHash(const ReadNowCompletionOwner& owner, size_t seed = 0);

struct QueueItem {
    QUuid id; // for a Playlist read, the id of the segment it plays
    std::optional<QUuid> historySourceID;
    QString title;
    ContentSource source = ContentSource::typedText;
    QString backendID;
    QString voiceID;
    QString modelName;
    QString detail;
    // A Playlist segment's item refers to the store's texts and reads them back when it is prepared to
    // play, so a long queue holds its rows rather than its texts; other reads hold theirs whole.
    PlaylistText fullText;
    std::optional<PlaylistText> originalSourceText;
    std::optional<ReadSourceContext> sourceContext;
    QString durationEstimate;
    qint64 estimatedDurationSeconds = 0;
    PlaybackTimelineState playbackState = PlaybackTimelineState::upNext;
    QueueItemPreparationState preparationState = QueueItemPreparationState::idle;
    bool playbackSettingsLocked = false;
    QList<QueueItemPlaybackChunk> playbackChunks;
    ReadNowCompletionOwner completionOwner;
    std::optional<qint64> activeChunkIndex;

    bool operator==(const QueueItem&) const = default;

    // The chunks' actual durations where known, their estimates elsewhere; the item's own estimate only
    // while it has no chunks.
    double resolvedDurationSeconds() const;
    bool hasRetainedAudio() const;

    QueueItem updatingPlaybackState(PlaybackTimelineState state,
                                    std::optional<qint64> activeChunkIndex) const;
    QueueItem updatingPreparationState(QueueItemPreparationState state) const;
    QueueItem updatingCompletionOwner(const ReadNowCompletionOwner& owner) const;
    QueueItem updatingHistorySourceID(const std::optional<QUuid>& historySourceID) const;
    // Records a synthesised chunk on every chunk with that index (no word timing clears an older one);
    // an upNext item becomes preparedAhead whether or not a chunk matched.
    QueueItem updatingChunk(qint64 chunkIndex, const PreparedAudioChunk& preparedChunk) const;
};

size_t qHash(const QueueItem& item, size_t seed = 0);

} // namespace vz
