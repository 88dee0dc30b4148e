#include "Vevozozu/playlist/QueueItem.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/playlist/Hashing.h"

#include <algorithm>

namespace vz {

namespace {

template <class E, size_t N>
std::optional<E> fromRaw(const std::array<E, N>& all, const QString& raw, QString (*name)(E))
{
    for (E value : all)
        if (name(value) == raw)
            return value;
    return std::nullopt;
}

} // namespace

size_t qHash(const QueueItemPlaybackChunk& chunk, size_t seed)
{
    seed = qHashMulti(seed, chunk.id, chunk.text, chunk.estimatedDurationSeconds);
    seed = detail::hashOptional(chunk.actualDurationSeconds, seed);
    seed = detail::hashOptional(chunk.retainedAudioURL, seed);
    seed = detail::hashOptional(chunk.retainedSampleRate, seed);
    return detail::hashOptional(chunk.retainedWordTiming, seed);
}

QString rawValue(PlaybackTimelineState state)
{
    switch (state) {
    case PlaybackTimelineState::past:
        return QStringLiteral("past");
    case PlaybackTimelineState::playing:
        return QStringLiteral("playing");
    case PlaybackTimelineState::upNext:
        return QStringLiteral("upNext");
    }
    return {};
}

std::optional<PlaybackTimelineState> playbackTimelineStateFromRawValue(const QString& raw)
{
    return fromRaw(allPlaybackTimelineStates, raw, &rawValue);
}

QString rawValue(QueueItemPreparationState state)
{
    switch (state) {
    case QueueItemPreparationState::idle:
        return QStringLiteral("idle");
    case QueueItemPreparationState::preparingNext:
        return QStringLiteral("preparingNext");
    case QueueItemPreparationState::preparedAhead:
        return QStringLiteral("preparedAhead");
    }
    return {};
}

std::optional<QueueItemPreparationState> queueItemPreparationStateFromRawValue(const QString& raw)
{
    return fromRaw(allQueueItemPreparationStates, raw, &rawValue);
}

std::optional<QUuid> ReadNowCompletionOwner::bookReadingSessionID() const
{
    if (const auto* book = std::get_if<BookReading>(&owner))
        return book->sessionID;
    return std::nullopt;
}

size_t qHash(const ReadNowCompletionOwner& owner, size_t seed)
{
    const auto session = owner.bookReadingSessionID();
    return session ? qHashMulti(seed, 1, *session) : ::qHash(0, seed);
}

double QueueItem::resolvedDurationSeconds() const
{
    if (playbackChunks.isEmpty())
        return double(estimatedDurationSeconds);
    double total = 0;
    for (const auto& chunk : playbackChunks)
        total += chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
    return total;
}

bool QueueItem::hasRetainedAudio() const
{
    return std::any_of(playbackChunks.begin(), playbackChunks.end(),
                       [](const QueueItemPlaybackChunk& c) { return c.retainedAudioURL.has_value(); });
}

QueueItem QueueItem::updatingPlaybackState(PlaybackTimelineState state,
                                           std::optional<qint64> chunkIndex) const
{
    QueueItem item = *this;
    item.playbackState = state;
    item.activeChunkIndex = chunkIndex;
    return item;
}

QueueItem QueueItem::updatingPreparationState(QueueItemPreparationState state) const
{
    QueueItem item = *this;
    item.preparationState = state;
    return item;
}

QueueItem QueueItem::updatingCompletionOwner(const ReadNowCompletionOwner& owner) const
{
    QueueItem item = *this;
    item.completionOwner = owner;
    return item;
}

QueueItem QueueItem::updatingHistorySourceID(const std::optional<QUuid>& id) const
{
    QueueItem item = *this;
    item.historySourceID = id;
    return item;
}

QueueItem QueueItem::updatingChunk(qint64 chunkIndex, const PreparedAudioChunk& prepared) const
{
    QueueItem item = *this;
    for (auto& chunk : item.playbackChunks) {
        if (chunk.id != chunkIndex)
            continue;
        chunk.actualDurationSeconds = prepared.durationSeconds;
        chunk.retainedAudioURL = prepared.audioURL;
        chunk.retainedSampleRate = prepared.sampleRate;
        chunk.retainedWordTiming = prepared.wordTiming;
    }
    if (item.playbackState == PlaybackTimelineState::upNext)
        item.preparationState = QueueItemPreparationState::preparedAhead;
    return item;
}

size_t qHash(const QueueItem& item, size_t seed)
{
    using detail::hashOptional;
    seed = ::qHash(item.id, seed);
    seed = hashOptional(item.historySourceID, seed);
    seed = qHashMulti(seed, item.title, item.source, item.backendID, item.voiceID, item.modelName,
                      item.detail, item.fullText);
    seed = hashOptional(item.originalSourceText, seed);
    seed = hashOptional(item.sourceContext, seed);
    seed = qHashMulti(seed, item.durationEstimate, item.estimatedDurationSeconds, int(item.playbackState),
                      int(item.preparationState), item.playbackSettingsLocked, item.playbackChunks.size());
    for (const auto& chunk : item.playbackChunks)
        seed = qHash(chunk, seed);
    seed = qHash(item.completionOwner, seed);
    return hashOptional(item.activeChunkIndex, seed);
}

} // namespace vz
