/*
 * Answers read start's requests by passing them to the collaborators it was given, mostly without
 * adding anything. The exception is restoring a History session, which first gathers the full
 * reads from the state and then hands them to text inspection.
 */
#include "Vevozozu/playback-core/LiveReadStartHost.h"

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

LiveReadStartHost::LiveReadStartHost(Dependencies dependencies) : d(std::move(dependencies)) {}

QString LiveReadStartHost::prepareSpeechText(const QString& text, const QString& sourceDescription)
{
    return d.speechText.prepareNormalizedSpeechText(text, sourceDescription);
}

Task<std::optional<PlaylistReadSave>>
LiveReadStartHost::addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                                     const std::optional<QString>& originalSourceText,
                                     const std::optional<QUuid>& playlistItemID)
{
    // The operations' own task, with copies of the arguments: it ends with the operations, which go
    // before the state.
    return d.playlist.addReadToPlaylist(request, text, originalSourceText, playlistItemID);
}

bool LiveReadStartHost::performExplicitReadNowStop(std::function<void()> completed)
{
    // Differs from the Playlist host's stop in the third flag, which is true here and false there.
    return d.transport.stopReadNow(false, false, true, false, std::move(completed));
}

// Only an intent aimed at a read inside a session can be restored here; any other target gives
// false and changes nothing. The intent is a reference and is read until the restore is called, so
// it has to live that long.
Task<bool> LiveReadStartHost::restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                                    ReadNowConflictMode conflictMode)
{
    const auto* child = std::get_if<PendingHistoryPlaybackIntent::SessionChild>(&intent.target);
    if (!child)
        co_return false;
    // The waiting intent carries small copies; the History holds the reads whole.
    HistoryEntry entry;
    // These three fields are the fallback: if the History no longer holds the read, the restore
    // goes ahead with them alone.
    entry.id = child->entry.id;
    entry.title = child->entry.title;
    entry.fullText = child->entry.fullText;
    QList<HistoryEntry> sessionEntries;
    for (const HistoryEntry& e : d.state.history().historyEntries()) {
        // The two tests are independent, so the chosen read replaces the fallback and also takes
        // its place among its session's reads, which keep the History's order.
        if (e.id == child->entry.id)
            entry = e;
        if (e.sessionID == child->in.session.id)
            sessionEntries.append(e);
    }
    TextInspectionOperations& textInspection = d.textInspection;
    // The entry and the list are locals of the coroutine, so they stay alive until the restore has
    // finished.
    co_return co_await textInspection.restoreQueueSession(
        entry, sessionEntries, intent.start,
        intent.voiceMode == PendingHistoryPlaybackIntent::VoiceMode::originalVoice,
        conflictMode == ReadNowConflictMode::addToPlaylist);
}

Task<void>
LiveReadStartHost::repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID)
{
    co_await d.timeline.repairHistoryDurations(validatedTotalDurationByEntryID);
}

std::optional<QString> LiveReadStartHost::loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                                  bool persistentCachingAllowed)
{
    return d.playlist.prepareReplayAudioManifests(entries, persistentCachingAllowed);
}

Result<QueueItem, PlaylistStoreError> LiveReadStartHost::queueItemResolvedForPlayback(const QueueItem& item,
                                                                                      bool locksSettings)
{
    return d.timeline.queueItemResolvedForPlayback(item, locksSettings);
}

// The item is taken by value, so the coroutine owns it for as long as the check runs.
Task<bool> LiveReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    co_return co_await d.timeline.resolveInvalidatedVoice(std::move(item));
}

Task<void> LiveReadStartHost::retireRuntimeOfOtherBackend(const QString& keepingBackendID)
{
    // The local copy of the pointer keeps the service alive across the wait, whatever happens to
    // this host meanwhile.
    const std::shared_ptr<TTSService> speech = d.speechService;
    co_await speech->retireRuntimeOfOtherBackend(keepingBackendID);
}

} // namespace vz
