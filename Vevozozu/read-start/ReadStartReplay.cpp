// Replaying a History group, in its original voice from saved audio or in the voice selected now.

#include "Vevozozu/read-start/ReadStart.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/HistoryReplayChecks.h"
#include "Vevozozu/read-policies/OriginalReplayPlan.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include <QStringList>
#include <cmath>

namespace vz {

namespace {

// Shown by both replay methods, so that a group without text gives the same message in either
// voice.
const QString nothingToReplay = QStringLiteral("This history group does not have any text to replay.");

// The group's texts and names, from its entries newest first.
struct GroupTexts {
    // Oldest read first and trimmed, so that a group of nothing but blanks counts as empty in the
    // replays' checks.
    QString joinedText;
    // None when no entry of the group kept an original; otherwise only the originals that exist,
    // so it can cover fewer reads than joinedText does.
    std::optional<QString> joinedOriginalText;
    QString displayTitle;
    ContentSource source = ContentSource::typedText;
    std::optional<ReadSourceContext> sourceContext;
};

GroupTexts groupTexts(const QList<HistoryEntry>& entries)
{
    GroupTexts texts;
    // The entries come newest first but must be spoken in the order they were read, so they are
    // reversed: C, B, A is joined as A, B, C.
    QList<HistoryEntry> chronological(entries.crbegin(), entries.crend());
    texts.joinedText = historyGroupCombinedText(chronological).trimmed();
    QStringList originals;
    for (const HistoryEntry& entry : chronological)
        if (entry.originalSourceText)
            originals.append(*entry.originalSourceText);
    if (!originals.isEmpty())
        texts.joinedOriginalText = originals.join(QStringLiteral("\n\n"));
    // An empty group has no newest entry to take a name and source from; front() on an empty list
    // is undefined, so this return has to come before it.
    if (entries.isEmpty()) {
        texts.displayTitle = emptyHistoryGroupTitle;
        return texts;
    }
    // The newest read names the whole group and gives it its source and context, even when older
    // reads came from elsewhere.
    const HistoryEntry& newest = entries.front();
    texts.displayTitle = historyGroupTitle(newest.sourceContext, newest.title, newest.fullText);
    texts.source = newest.source;
    texts.sourceContext = newest.sourceContext;
    return texts;
}

} // namespace

void ReadStart::storeTextInspectionChunkMap(const QUuid& itemID,
                                            const std::optional<TextInspectionChunkIDMap>& map)
{
    d.state.textInspection().setActiveChunkIDMap(itemID, map);
}

// Checks everything that can refuse the replay first, then builds one locked queue item from the
// plan's saved chunks, then queues or starts it. Each refusal returns before clearFinishedTimeline
// and the insertion, so a replay that fails leaves the timeline's items as they were and only sets
// the status text.
Task<bool> ReadStart::replayHistoryGroupWithOriginalVoice(HistoryGroupReplay replay)
{
    const GroupTexts texts = groupTexts(replay.entries);
    auto& status = d.state.status();
    if (replay.entries.isEmpty() || texts.joinedText.isEmpty()) {
        status.setInteractionStatus(nothingToReplay);
        co_return false;
    }
    // One ID serves both the cache plan and the queue item, so the write targets, settings, start
    // location and chunk map stored below all belong to the item that is inserted.
    const QUuid requestID = QUuid::createUuid();
    const bool allowed = d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
    // Without permission to keep audio the replay still goes on, with the flag handed to the
    // manifest and plan steps. The protected entry IDs are brought up to date before maintenance
    // is asked for.
    if (!allowed) {
        d.cachePresentation->synchronizeProtectedEntryIDs(d.cache.protectedPlaylistAudioCacheEntryIDs());
        d.cache.requestMaintenance();
    }
    const QString validationFailed = QStringLiteral("Could not validate original replay audio: ");
    if (const auto failure = d.playlist.savedAudio().prepareReplayAudioManifests(replay.entries, allowed)) {
        status.setInteractionStatus(validationFailed + *failure);
        co_return false;
    }
    // The plan has three outcomes: an error, whose description is shown; a success holding no
    // plan, meaning the group cannot be replayed from what was saved; and a plan. Both levels must
    // be checked before the double dereference further down.
    auto planned = originalReplayCachePlan(d.cacheStore.get(), replay.entries, requestID, allowed);
    if (!planned) {
        status.setInteractionStatus(validationFailed + planned.error().description);
        co_return false;
    }
    if (!planned.value()) {
        status.setInteractionStatus(QStringLiteral(
            "Original replay needs matching saved synthesis settings and readable Playlist text."));
        co_return false;
    }
    const OriginalReplayCachePlan plan = std::move(*planned.value());

    // Taken before the new item is inserted, so it tells whether something else was playing; the
    // choice between queueing and starting further down depends on it.
    const bool wasActive = clearFinishedTimeline();

    QueueItem item;
    item.id = requestID;
    item.historySourceID = replay.groupID;
    item.title =
        texts.displayTitle.isEmpty() ? queueItemTitle(texts.joinedText, std::nullopt) : texts.displayTitle;
    item.source = texts.source;
    item.sourceContext = texts.sourceContext;
    // Engine, voice and chunks all come from the plan and not from the current selection, which is
    // what makes this the original voice.
    item.backendID = plan.backendID;
    item.voiceID = plan.voiceID;
    item.modelName = plan.backendName;
    item.detail = queueItemSourceNote(texts.source);
    item.fullText = texts.joinedText;
    item.originalSourceText = texts.joinedOriginalText;
    item.estimatedDurationSeconds = wholeSecondsOf(plan.playbackChunks);
    item.durationEstimate = compactDurationLabel(item.estimatedDurationSeconds);
    item.playbackState = PlaybackTimelineState::upNext;
    item.preparationState = QueueItemPreparationState::idle;
    item.playbackSettingsLocked = true;
    item.playbackChunks = plan.playbackChunks;
    item.completionOwner = ReadNowCompletionOwner::normal();

    // The History's durations are put right before the item reaches the timeline, and the
    // insertion waits for it.
    co_await d.timeline.history().repairHistoryDurations(plan.validatedTotalDurationByEntryID);

    QSet<QUuid> entryIDs;
    for (const HistoryEntry& entry : replay.entries)
        entryIDs.insert(entry.id);
    adoptOriginalReplayCache(item, plan, entryIDs);

    // An explicit chunk wins over the saved checkpoint, and it is clamped because the caller's
    // index may not fit the plan's chunks. With neither, or with a checkpoint the entries do not
    // yield, start stays none and the source index is not used.
    std::optional<ReadNowPlaybackLocation> start;
    if (replay.startChunkIndex)
        start = ReadNowPlaybackLocation{item.id,
                                        clampedChunk(*replay.startChunkIndex, item.playbackChunks.size()),
                                        replay.startSourceUTF16Index};
    else if (replay.start == HistoryReplayStartPosition::savedCheckpoint)
        if (const auto resume = PlaybackPositions::resumeChunkIndex(replay.entries))
            start = ReadNowPlaybackLocation{item.id, *resume, replay.startSourceUTF16Index};
    // The start location and the chunk map are stored under the item's ID before the item is
    // inserted, so both are in place when the timeline and the lookahead first meet it.
    d.timeline.positions().setInitialPlaybackLocation(item.id, start);
    storeTextInspectionChunkMap(item.id, replay.textInspectionChunkMap);

    d.timeline.insertQueueItem(item, d.state.queue().queueItems().size());
    d.lookahead.startQueueLookahead();
    // Only an explicit Play Now interrupts a playing timeline; a replay without a conflict mode is
    // queued like Add. This path returns before the read-action timing begins, since nothing
    // starts now.
    if (wasActive && replay.conflictMode != ReadNowConflictMode::playNow) {
        status.setInteractionStatus(QStringLiteral("Added original replay for ") + texts.displayTitle +
                                    QStringLiteral(" to the queue."));
        co_return true;
    }
    d.readActionTiming.beginReadActionTiming();
    // Chunks before the start are not going to be played, so they may lack audio. With chunk IDs 0
    // to 4 and a start at 3, only 3 and 4 need a saved file for allSaved to hold; without a start,
    // all five do.
    const qint64 from = start ? std::max<qint64>(start->originalChunkIndex, 0) : 0;
    const bool allSaved = std::all_of(item.playbackChunks.cbegin(), item.playbackChunks.cend(),
                                      [&](const QueueItemPlaybackChunk& chunk) {
                                          return chunk.id < from || chunk.retainedAudioURL.has_value();
                                      });
    // Another engine's runtime is retired only when every chunk still to be played has saved
    // audio. The wait comes before playQueueItem, so playback does not begin until the retirement
    // is done.
    if (allSaved)
        co_await retireRuntimeOfOtherBackend(plan.backendID);
    d.timeline.playQueueItem(item, replay.conflictMode == ReadNowConflictMode::addToPlaylist, start);
    status.setInteractionStatus(QStringLiteral("Replaying ") + texts.displayTitle +
                                QStringLiteral(" from saved original audio."));
    co_return true;
}

// The returned value is the state before any clearing. A timeline is cleared only when it has
// items, is not playing and all of them are past: a single upNext item keeps the whole list, and
// the emptiness check is needed because all_of is true for an empty list.
bool ReadStart::clearFinishedTimeline()
{
    const bool wasActive = d.state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
    const auto& items = d.state.queue().queueItems();
    if (!items.isEmpty() && !wasActive &&
        std::all_of(items.cbegin(), items.cend(),
                    [](const QueueItem& item) { return item.playbackState == PlaybackTimelineState::past; }))
        d.timeline.clearTimelinePlaybackState();
    return wasActive;
}

// Called before the item is inserted, so that its write targets and synthesis settings are already
// known to the cache when the timeline can ask for the item's chunks.
void ReadStart::adoptOriginalReplayCache(const QueueItem& item, const OriginalReplayCachePlan& plan,
                                         const QSet<QUuid>& entryIDs)
{
    PlaylistAudioCacheItems& cacheItems = d.cache.items();
    cacheItems.setWriteTargets(item.id, plan.writeTargetsByChunkIndex);
    // One chunk with saved audio is enough to mark every entry of the group as accessed, not just
    // the entry that chunk came from; a plan that reuses no audio leaves the access times alone.
    if (std::any_of(item.playbackChunks.cbegin(), item.playbackChunks.cend(),
                    [](const QueueItemPlaybackChunk& chunk) { return chunk.retainedAudioURL.has_value(); }))
        d.cache.markPlaylistAudioCacheEntriesAccessed(entryIDs, d.state.executor().wallClock());
    cacheItems.setOriginalReplaySettings(item.id, plan.synthesisSettingsPayload);
}

// Builds a new request and a matching queue item for the group's joined text, then sends both
// through enqueuePlaybackRequest, so that this replay takes the same door into the Playlist and
// timeline as any new read. The original-voice replay inserts its item itself instead.
Task<bool>
ReadStart::replayHistoryGroupWithCurrentVoice(HistoryGroupReplay replay,
                                              std::optional<QList<QueueItemPlaybackChunk>> playbackChunks)
{
    const GroupTexts texts = groupTexts(replay.entries);
    auto& status = d.state.status();
    if (texts.joinedText.isEmpty()) {
        status.setInteractionStatus(nothingToReplay);
        co_return false;
    }
    const ReadNowPlaybackRequest request =
        requestInSelectedVoice(texts.joinedText, texts.source, texts.sourceContext, texts.displayTitle);

    QueueItem item;
    // Item and request must share this ID: the chunk map is stored under request.id after
    // admission and has to find the item.
    item.id = request.id;
    item.historySourceID = replay.groupID;
    item.backendID = request.backendID;
    item.voiceID = request.voiceID;
    item.modelName = d.state.engines().backendDisplayName(request.backendID);
    item.detail = queueItemSourceNote(texts.source);
    item.fullText = texts.joinedText;
    item.originalSourceText = texts.joinedOriginalText;
    item.sourceContext = texts.sourceContext;
    item.source = texts.source;
    item.playbackState = PlaybackTimelineState::upNext;
    item.preparationState = QueueItemPreparationState::idle;
    item.completionOwner = ReadNowCompletionOwner::normal();
    item.title = queueItemTitle(texts.joinedText, texts.displayTitle);
    // Chunks given by the caller are kept as they are and set the duration. Otherwise the duration
    // is estimated from the text first, at least one second, because cutting the chunks needs it.
    if (playbackChunks) {
        item.playbackChunks = *playbackChunks;
        item.estimatedDurationSeconds = wholeSecondsOf(*playbackChunks);
    } else {
        item.estimatedDurationSeconds = std::max<qint64>(estimatedSpeechDurationSeconds(texts.joinedText), 1);
        item.playbackChunks =
            makePlaybackChunks(texts.joinedText, request.backendID, double(item.estimatedDurationSeconds));
    }
    item.durationEstimate = compactDurationLabel(item.estimatedDurationSeconds);

    // The group is cut into chunks anew here, so a saved checkpoint is not taken over as a chunk
    // number: the elapsed seconds are looked up among the new chunks. An explicit chunk index
    // takes precedence and is clamped to them.
    std::optional<qint64> resume;
    if (replay.startChunkIndex)
        resume = clampedChunk(*replay.startChunkIndex, item.playbackChunks.size());
    else if (replay.start == HistoryReplayStartPosition::savedCheckpoint)
        if (const auto elapsed = PlaybackPositions::elapsedSeconds(replay.entries))
            resume = PlaybackPositions::playbackChunkID(*elapsed, item.playbackChunks);

    // A missing conflict mode means Add while something plays and Play Now while nothing does. An
    // explicit Add on an idle timeline stays Add in mode, yet queuesBehind is false, so the read
    // is timed and reported as started.
    const bool queuesBehind = d.state.queue().queueTransportMetrics().hasActiveTimelinePlayback &&
                              replay.conflictMode.value_or(ReadNowConflictMode::addToPlaylist) ==
                                  ReadNowConflictMode::addToPlaylist;
    const ReadNowConflictMode mode = queuesBehind
                                         ? ReadNowConflictMode::addToPlaylist
                                         : replay.conflictMode.value_or(ReadNowConflictMode::playNow);
    if (!queuesBehind)
        d.readActionTiming.beginReadActionTiming();
    PlaybackEnqueueOptions options;
    options.text = texts.joinedText;
    options.originalSourceText = texts.joinedOriginalText;
    options.conflictMode = mode;
    options.queueItemOverride = item;
    options.initialResumeChunkIndex = resume;
    options.initialSourceUTF16Index = replay.startSourceUTF16Index;
    const bool admitted = co_await enqueuePlaybackRequest(request, std::move(options));
    // Whatever timing is still pending once the enqueue has returned is cancelled, admitted or
    // not, so that it cannot be carried over to a later read.
    if (!queuesBehind)
        d.readActionTiming.cancelPendingReadActionTiming();
    // Stored only for an admitted read, so a refused one leaves no chunk map behind; this method
    // then sets no status text of its own either.
    if (admitted) {
        storeTextInspectionChunkMap(request.id, replay.textInspectionChunkMap);
        status.setInteractionStatus(
            queuesBehind ? QStringLiteral("Added ") + texts.displayTitle + QStringLiteral(" to the queue.")
                         : QStringLiteral("Started reading ") + texts.displayTitle + QStringLiteral("."));
    }
    co_return admitted;
}

// Carries out a History replay that had to wait for the user's choice. The intent's target decides
// the path: a whole session, one group of entries, or a session entered from one of its reads.
// Sessions and entries are looked up again in the History, which may have changed during the wait.
Task<bool> ReadStart::admitPendingHistoryIntent(PendingHistoryPlaybackIntent intent,
                                                ReadNowConflictMode conflictMode)
{
    const bool original = intent.voiceMode == PendingHistoryPlaybackIntent::VoiceMode::originalVoice;
    if (const auto* session = std::get_if<PendingHistoryPlaybackIntent::Session>(&intent.target)) {
        const QUuid sessionID = session->group.session.id;
        std::optional<HistoryReadSession> found;
        for (const HistoryReadSession& s : d.state.history().historySessions())
            if (s.id == sessionID)
                found = s;
        QList<HistoryEntry> entries;
        for (const HistoryEntry& entry : d.state.history().historyEntries())
            if (entry.sessionID == sessionID)
                entries.append(entry);
        // A session no longer in the History is rebuilt from the intent with just its ID and
        // title, so that any entries still carrying that ID can be restored.
        HistoryReadSession restored = found ? *found : HistoryReadSession{};
        restored.id = sessionID;
        if (!found)
            restored.title = session->group.session.title;
        // Has to be worked out before the call below, which moves the entries away.
        const auto resume = resumeEntry(entries, intent.start);
        co_return co_await restoreQueueSession(std::move(restored), std::move(entries), resume, original,
                                               intent.start, conflictMode);
    }
    const auto* group = std::get_if<PendingHistoryPlaybackIntent::EntryGroup>(&intent.target);
    if (!group) // a session restored from one of its reads: the text inspection's
        co_return co_await restoreHistorySession(intent, conflictMode);
    // The waiting intent names its entries; the History holds them whole.
    HistoryGroupReplay replay;
    replay.groupID = group->group.id;
    replay.start = intent.start;
    replay.conflictMode = conflictMode;
    const auto& history = d.state.history().historyEntries();
    // The intent's order is kept, since the replays expect newest first. A named entry that has
    // left the History is skipped: if one of three is gone the other two are replayed, and if all
    // are gone the replay refuses the empty group.
    for (const ConflictHistoryEntry& named : group->group.entries) {
        const auto it = std::find_if(history.cbegin(), history.cend(),
                                     [&](const HistoryEntry& entry) { return entry.id == named.id; });
        if (it != history.cend())
            replay.entries.append(*it);
    }
    if (original)
        co_return co_await replayHistoryGroupWithOriginalVoice(std::move(replay));
    co_return co_await replayHistoryGroupWithCurrentVoice(std::move(replay));
}

Task<bool> ReadStart::restoreHistorySession(PendingHistoryPlaybackIntent intent,
                                            ReadNowConflictMode conflictMode)
{
    // Points into intent, which the coroutine holds by value, so it stays valid across the wait
    // below.
    const auto* child = std::get_if<PendingHistoryPlaybackIntent::SessionChild>(&intent.target);
    if (!child)
        co_return false;
    // The waiting intent carries small copies; the History holds the reads whole.
    HistoryEntry entry;
    // A fallback from the intent's copy, with ID, title and text only. It is used when the read
    // has left the History; otherwise the loop replaces it with the full entry.
    entry.id = child->entry.id;
    entry.title = child->entry.title;
    entry.fullText = child->entry.fullText;
    QList<HistoryEntry> sessionEntries;
    for (const HistoryEntry& e : d.state.history().historyEntries()) {
        if (e.id == child->entry.id)
            entry = e;
        if (e.sessionID == child->in.session.id)
            sessionEntries.append(e);
    }
    co_return co_await d.textInspection.restoreQueueSession(
        entry, sessionEntries, intent.start,
        intent.voiceMode == PendingHistoryPlaybackIntent::VoiceMode::originalVoice,
        conflictMode == ReadNowConflictMode::addToPlaylist);
}

Task<void> ReadStart::retireRuntimeOfOtherBackend(QString keepingBackendID)
{
    // The service outlives the wait even if read start does not.
    const std::shared_ptr<TTSService> speech = d.speechService;
    co_await speech->retireRuntimeOfOtherBackend(std::move(keepingBackendID));
}

} // namespace vz
