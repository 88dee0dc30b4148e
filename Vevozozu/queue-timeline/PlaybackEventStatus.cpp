#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PreviousPlaybackDiagnostics.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/records/PlaybackDiagnosticsRecords.h"
#include "Vevozozu/queue-timeline/TimelineHistory.h"
#include "Vevozozu/queue-timeline/TimelinePositions.h"
#include "Vevozozu/queue-timeline/TimelineSeek.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace vz {

namespace E = ReadNowPlaybackEvents;

namespace {

bool hasStartupTiming(const ReadNowAdaptivePlaybackSnapshot& s)
{
    return s.workerPreparationSeconds || s.firstChunkBuildSeconds || s.firstChunkDurationSeconds ||
           s.firstChunkSynthesisSeconds || s.startupGateWaitSeconds || s.startupGateReadyCount ||
           s.startupGateBufferedSeconds || s.audioEngineStartSeconds || s.firstChunkDecodeSeconds ||
           s.firstChunkScheduleSeconds || s.firstChunkScheduledSeconds || s.firstAudibleOutputSeconds;
}

QString number(qint64 n)
{
    return QString::number(n);
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// A running Book reading session whose phase is paused keeps the read's close paused.
bool isBookReadingSessionPaused(const AppState& state)
{
    const auto& session = state.capture().activeBookReadingSession();
    return session && session->phase().kind() == BookReadingPhase::Kind::paused;
}

} // namespace

struct PlaybackEventStatus::Step {
    const PlaybackEventStatusContext& context;
    const Prepared& prepared;
};

struct PlaybackEventStatus::Prepared {
    QString backendID;
    QString backendName;
    QString voiceID;
    bool isSeekHandoff = false;
    bool seekPreservesPause = false;
    ReadActionTimingDisposition disposition = ReadActionTimingDisposition::noOwner;
    bool ownsTiming = false;
    bool timingActive = true;
};

PlaybackEventStatus::Dependencies PlaybackEventStatus::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaybackEventStatusHost& host,
    ReadActionTimingRecording& readActionTiming, const TimelinePositions& positions, TimelineHistory& history,
    TimelineSeek& seek)
{
    return {state, host, readActionTiming, services.readNowPlaybackCoordinator, positions, history, seek};
}

PlaybackEventStatus::PlaybackEventStatus(Dependencies dependencies) : d(std::move(dependencies)) {}

ReadActionTimingDisposition
PlaybackEventStatus::readActionTimingDisposition(const std::optional<QUuid>& attemptID,
                                                 bool sessionStarted) const
{
    const auto& owner = d.state.readTiming().readActionTimingOwner();
    if (!owner)
        return ReadActionTimingDisposition::noOwner;
    if (owner->playbackAttemptID == attemptID)
        return ReadActionTimingDisposition::matchesAttempt;
    return sessionStarted ? ReadActionTimingDisposition::otherAttemptAfterStart
                          : ReadActionTimingDisposition::otherAttempt;
}

void PlaybackEventStatus::refreshLabels()
{
    Q_EMIT progressLineOutdated();
}

void PlaybackEventStatus::adoptAdaptiveSnapshot(const ReadNowAdaptivePlaybackSnapshot& snapshot,
                                                bool updatesTimingSnapshot)
{
    auto& timing = d.state.readTiming();
    timing.setAdaptivePlaybackSnapshot(snapshot);
    if (!updatesTimingSnapshot || !hasStartupTiming(snapshot))
        return;
    timing.setCurrentPlaybackTimingSnapshot(snapshot);
    timing.adoptLatestAsCurrentPlaybackLatencies();
}

void PlaybackEventStatus::markAdaptiveSnapshotPreparingComplete(bool updatesTimingSnapshot)
{
    auto snapshot = d.state.readTiming().adaptivePlaybackSnapshot();
    if (!snapshot)
        return;
    snapshot->stage = QStringLiteral("Preparing complete");
    snapshot->contiguousReadyCount = 0;
    snapshot->contiguousBufferedSeconds = 0;
    if (snapshot->preferredWorkerCount > 1)
        snapshot->activeWorkerCount = 1;
    adoptAdaptiveSnapshot(*snapshot, updatesTimingSnapshot);
}

void PlaybackEventStatus::applyPlaybackEventStatus(const ReadNowPlaybackEvent& event,
                                                   const PlaybackEventStatusContext& context)
{
    Prepared prepared;
    const auto& progress = d.state.playerProgress();
    const auto& voices = d.state.voices();
    std::optional<QString> currentItemBackend;
    if (const auto& current = d.state.timeline().currentPlaybackItemID())
        if (const QueueItem* item = d.state.queue().queueItem(*current))
            currentItemBackend = item->backendID;
    prepared.backendID = context.backendID                    ? *context.backendID
                         : progress.activePlaybackBackendID() ? *progress.activePlaybackBackendID()
                         : currentItemBackend                 ? *currentItemBackend
                                                              : voices.selectedBackendID();
    prepared.backendName = context.backendDisplayName ? *context.backendDisplayName
                           : m_activeBackendName
                               ? *m_activeBackendName
                               : d.state.engines().backendDisplayName(voices.selectedBackendID());
    prepared.voiceID = context.voiceID                    ? *context.voiceID
                       : progress.activePlaybackVoiceID() ? *progress.activePlaybackVoiceID()
                                                          : voices.selectedVoiceID();
    prepared.isSeekHandoff = context.seekHandoffID && context.seekHandoffID == context.activeSeekHandoffID;
    prepared.seekPreservesPause = prepared.isSeekHandoff && context.activeSeekPreservesPause;
    prepared.disposition = readActionTimingDisposition(context.attemptID, context.hasStarted);
    prepared.ownsTiming = prepared.disposition == ReadActionTimingDisposition::matchesAttempt ||
                          prepared.disposition == ReadActionTimingDisposition::otherAttempt;
    const auto& owner = d.state.readTiming().readActionTimingOwner();
    prepared.timingActive = prepared.disposition != ReadActionTimingDisposition::otherAttemptAfterStart &&
                            (!owner || owner->startedAt);

    const bool terminal = std::holds_alternative<E::SessionCompleted>(event) ||
                          std::holds_alternative<E::SessionFailed>(event) ||
                          std::holds_alternative<E::SessionStopped>(event) ||
                          std::holds_alternative<E::SessionInterrupted>(event);
    if (terminal) {
        Q_EMIT sessionEnding();
        auto& timing = d.state.readTiming();
        if (!std::holds_alternative<E::SessionInterrupted>(event) && !context.hasStarted &&
            timing.awaitingReadActionTimingAttemptID() == context.attemptID)
            timing.stopAwaitingReadActionTiming();
    }
    // A session's end is recorded before its closing clears the timeline, which ends every attempt still
    // open as stopped; only a seek's interruption hands the read on to the session that follows.
    const bool continuesInSeek =
        std::holds_alternative<E::SessionInterrupted>(event) && prepared.isSeekHandoff;
    if (terminal && !continuesInSeek)
        recordEvent(event, context);
    const bool continues =
        terminal ? applyTerminal(event, context, prepared) : applyRunning(event, context, prepared);
    if (!continues)
        return;
    if (!terminal)
        recordEvent(event, context);
    d.state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
}

bool PlaybackEventStatus::applyRunning(const ReadNowPlaybackEvent& event,
                                       const PlaybackEventStatusContext& context, const Prepared& prepared)
{
    // One step per kind; a resolved playback location is the timeline's alone.
    const Step step{context, prepared};
    std::visit(
        [&](const auto& e) {
            if constexpr (requires { this->applyStep(e, step); })
                applyStep(e, step);
        },
        event);
    return true;
}

void PlaybackEventStatus::applyStep(const E::Queued& e, const Step&)
{
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    flags.setIsSynthesizing(false);
    flags.setIsPlayingAudio(true);
    status.setPlaybackStatus(QStringLiteral("Added this read to the Playlist behind the current playback."));
    status.setReadNowSessionSummary(QStringLiteral("Playlist position ") + number(e.position) +
                                    QStringLiteral("."));
}

void PlaybackEventStatus::applyStep(const E::SessionStarting& e, const Step& step)
{
    const PlaybackEventStatusContext& context = step.context;
    const Prepared& prepared = step.prepared;
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    auto& progress = d.state.playerProgress();
    auto& timing = d.state.readTiming();
    const bool resumesAtPausedAnchor =
        progress.isResumingPausedMiniStripPresentation() && progress.pausedPlaybackTextAnchor().has_value();
    d.state.playerTransport().setIdleHugeReadingRequest(nullptr);
    Q_EMIT sessionStarting();
    d.state.runtimeUnload().beginReadNowRuntimeActivity();
    if (context.itemID)
        d.history.setMeasuredPlaybackDuration(d.positions.retainedAudioDurationSeconds(*context.itemID),
                                              *context.itemID);
    progress.resetActiveReadRealTimeFactor();
    d.readActionTiming.adoptReadActionTiming(context.itemID, context.attemptID, context.requestedAt,
                                             context.seekHandoffID.has_value());
    const auto& owner = timing.readActionTimingOwner();
    if (!timing.latestReadActionLatencies().handoffSeconds && owner &&
        owner->playbackAttemptID == context.attemptID && owner->startedAt)
        timing.recordActionHandoff(secondsBetween(*owner->startedAt, d.state.executor().wallClock()));
    progress.setActivePlaybackEngine(prepared.backendID, prepared.voiceID);
    m_activeBackendName = prepared.backendName;
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(1);
    flags.setIsSynthesizing(true);
    flags.setIsPlayingAudio(false);
    if (prepared.seekPreservesPause)
        d.coordinator->pause();
    flags.setIsPlaybackPaused(prepared.seekPreservesPause);
    const std::optional<QUuid> ownerAttempt = owner ? owner->playbackAttemptID : std::nullopt;
    if (!flags.isPlaybackPaused() && ownerAttempt == context.attemptID)
        d.readActionTiming.startReadActionTimingFromPlay();
    Q_EMIT playerProgressReset(resumesAtPausedAnchor);
    status.setPlaybackStatus(flags.isPlaybackPaused()
                                 ? pausedText
                                 : QStringLiteral("Warming ") + prepared.backendName +
                                       QStringLiteral(" workers and preparing the kickoff chunk."));
    status.setReadNowSessionSummary(e.totalChunks == 1
                                        ? QStringLiteral("Starting a single quick chunk.")
                                        : QStringLiteral("Starting playback with ") + number(e.totalChunks) +
                                              QStringLiteral(" chunks."));
    if (!resumesAtPausedAnchor)
        d.state.player().setReadNowOverlayText(QStringLiteral("Preparing audio..."));
    refreshLabels();
    Q_EMIT sessionStartTextsSet(context.continuesTimeline);
}

void PlaybackEventStatus::applyStep(const E::StartupBuffering& e, const Step&)
{
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    d.state.playerProgress().setOverlayTotalChunks(e.totalChunks);
    flags.setIsSynthesizing(true);
    flags.setIsPlayingAudio(false);
    status.setPlaybackStatus(flags.isPlaybackPaused()
                                 ? pausedText
                                 : QStringLiteral("Building a small startup buffer before playback begins."));
    status.setReadNowSessionSummary(QStringLiteral("Ready chunks: ") + number(e.readyChunks) +
                                    QStringLiteral(" of ") + number(e.totalChunks) +
                                    QStringLiteral(" • buffered: ") +
                                    QString::asprintf("%.2f", e.bufferedSeconds) + QStringLiteral("s."));
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::ChunkSynthesizing& e, const Step&)
{
    auto& flags = d.state.playback();
    auto& progress = d.state.playerProgress();
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(e.index);
    flags.setIsSynthesizing(true);
    d.state.status().setPlaybackStatus(
        flags.isPlaybackPaused() ? pausedText
        : e.index == 1 ? QStringLiteral("Synthesizing the first chunk so playback can start quickly.")
                       : QStringLiteral("Synthesizing chunk ") + number(e.index) + QStringLiteral(" of ") +
                             number(e.totalChunks) + QStringLiteral("."));
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::ChunkReady& e, const Step& step)
{
    auto& progress = d.state.playerProgress();
    if (step.context.itemID)
        d.history.addMeasuredPlaybackDuration(e.preparedChunk.durationSeconds, *step.context.itemID);
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.addToActiveReadRealTimeFactor(e.synthesisDurationSeconds, e.preparedChunk.durationSeconds);
    if (e.index >= e.totalChunks) {
        progress.setOverlayPreparingChunkIndex(e.totalChunks);
        d.state.playback().setIsSynthesizing(false);
    }
    Q_EMIT queueTextsOutdated();
    refreshLabels();
    Q_EMIT playerTextsChanged();
}

void PlaybackEventStatus::applyStep(const E::AllChunksPrepared& e, const Step& step)
{
    auto& progress = d.state.playerProgress();
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(e.totalChunks);
    d.state.playback().setIsSynthesizing(false);
    if (step.prepared.disposition != ReadActionTimingDisposition::otherAttemptAfterStart)
        markAdaptiveSnapshotPreparingComplete(step.prepared.disposition ==
                                              ReadActionTimingDisposition::matchesAttempt);
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::ChunkPlaying& e, const Step& step)
{
    const Prepared& prepared = step.prepared;
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    auto& progress = d.state.playerProgress();
    auto& timing = d.state.readTiming();
    const auto& owner = timing.readActionTimingOwner();
    if (prepared.disposition == ReadActionTimingDisposition::matchesAttempt &&
        !timing.latestReadActionLatencies().firstAudioScheduledSeconds && owner) {
        if (!owner->startedAt) {
            timing.markTimingOwnerScheduledAudioBeforeStart();
        } else {
            timing.recordFirstAudioScheduled(
                secondsBetween(*owner->startedAt, d.state.executor().wallClock()));
            d.readActionTiming.beginFirstAudibleConfirmation();
        }
    }
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(
        std::max(progress.overlayPreparingChunkIndex().value_or(e.index), e.index));
    if (!flags.isPlaybackPaused()) {
        flags.setIsPlayingAudio(true);
        status.setPlaybackStatus(
            QStringLiteral("Streaming chunk ") + number(e.index) + QStringLiteral(" of ") +
            number(e.totalChunks) + QStringLiteral(" with ") + prepared.backendName +
            QStringLiteral(" voice ") +
            VoiceSelection::voiceDisplayName(d.state, prepared.voiceID, prepared.backendID) +
            QStringLiteral("."));
        status.setReadNowSessionSummary(
            e.totalChunks == 1 ? QStringLiteral("Playing the single prepared chunk.")
                               : QStringLiteral("Streaming chunk ") + number(e.index) +
                                     QStringLiteral(" of ") + number(e.totalChunks) + QStringLiteral("."));
    }
    Q_EMIT chunkPlaybackBegan(e.text, e.index, e.totalChunks, e.wordTiming, e.durationSeconds);
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::FirstAudibleOutput& e, const Step& step)
{
    auto& timing = d.state.readTiming();
    const auto& owner = timing.readActionTimingOwner();
    if (step.prepared.disposition != ReadActionTimingDisposition::matchesAttempt ||
        timing.latestReadActionLatencies().firstAudibleOutputSeconds || !owner || !owner->startedAt)
        return;
    const double latency = std::max(secondsBetween(*owner->startedAt, e.detectedAt), 0.0);
    timing.recordFirstAudibleOutput(latency);
    d.readActionTiming.cancelFirstSoundConfirmation();
    timing.setFirstSoundConfirmationTimedOut(false);
    timing.setFirstSoundDiagnosticsRevision(timing.firstSoundDiagnosticsRevision() + 1);
    logInfo(
        logCategory("tts.diagnostics"), u"playback trace",
        {{"event", "first_audible_output"}, {"backend", step.prepared.backendID}, {"afterSeconds", latency}});
}

void PlaybackEventStatus::applyStep(const E::BufferingNextChunk& e, const Step&)
{
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    auto& progress = d.state.playerProgress();
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(e.nextIndex);
    flags.setIsSynthesizing(true);
    if (flags.isPlaybackPaused()) {
        flags.setIsPlayingAudio(false);
        status.setPlaybackStatus(pausedText);
    } else if (flags.isPlayingAudio()) {
        status.setPlaybackStatus(QStringLiteral("Reading aloud."));
    }
    status.setReadNowSessionSummary(QStringLiteral("Buffering chunk ") + number(e.nextIndex) +
                                    QStringLiteral(" of ") + number(e.totalChunks) +
                                    QStringLiteral(" while the current chunk plays."));
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::PlaybackLagging& e, const Step& step)
{
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    auto& progress = d.state.playerProgress();
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(e.nextIndex);
    flags.setIsSynthesizing(true);
    status.setPlaybackStatus(
        flags.isPlaybackPaused()
            ? pausedText
            : step.prepared.backendName +
                  QStringLiteral(" synthesis is still catching up to the playback buffer."));
    status.setReadNowSessionSummary(QStringLiteral("Waiting for chunk ") + number(e.nextIndex) +
                                    QStringLiteral(" of ") + number(e.totalChunks) +
                                    QStringLiteral(" to finish buffering."));
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::PlaybackStarved& e, const Step& step)
{
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    auto& progress = d.state.playerProgress();
    progress.setOverlayTotalChunks(e.totalChunks);
    progress.setOverlayPreparingChunkIndex(e.nextIndex);
    flags.setIsSynthesizing(true);
    flags.setIsPlayingAudio(false);
    status.setPlaybackStatus(QStringLiteral("Audio is rebuffering while ") + step.prepared.backendName +
                             QStringLiteral(" prepares chunk ") + number(e.nextIndex) +
                             QStringLiteral(" of ") + number(e.totalChunks) + QStringLiteral("."));
    status.setReadNowSessionSummary(QStringLiteral("Playback paused to buffer chunk ") + number(e.nextIndex) +
                                    QStringLiteral(" of ") + number(e.totalChunks) +
                                    QStringLiteral("; it will resume automatically."));
    refreshLabels();
}

void PlaybackEventStatus::applyStep(const E::AdaptiveDiagnosticsUpdated& e, const Step& step)
{
    // Snapshots of a read whose timing belongs to another attempt are dropped.
    const auto disposition = step.prepared.disposition;
    if (disposition == ReadActionTimingDisposition::matchesAttempt ||
        disposition == ReadActionTimingDisposition::noOwner)
        adoptAdaptiveSnapshot(e.snapshot, true);
}

void PlaybackEventStatus::applyStep(const E::DetailedTraceUpdated& e, const Step& step)
{
    Q_EMIT playbackTraceRecorded(e.trace, step.context.itemID);
}

void PlaybackEventStatus::recordDiagnostics(const Prepared& prepared, const QString& closingLabel,
                                            const std::optional<QString>& reason)
{
    if (!prepared.timingActive)
        return;
    const auto& snapshot = d.state.readTiming().adaptivePlaybackSnapshot();
    // A completed read's last snapshot names how it completed; a stopped or failed one's last snapshot is
    // only the stage it had reached ("First chunk playing"), which is not how it ended.
    const bool completed = closingLabel == PlaybackTerminalStage::completed;
    PreviousPlaybackDiagnosticsRecording::recordPreviousPlaybackDiagnostics(
        d.state, snapshot ? snapshot->backendID : prepared.backendID, prepared.backendID, prepared.voiceID,
        completed && snapshot ? snapshot->stage : closingLabel, reason);
}

void PlaybackEventStatus::closeSession(const Prepared& prepared, bool paused)
{
    auto& flags = d.state.playback();
    flags.setIsSynthesizing(false);
    flags.setIsPlayingAudio(false);
    flags.setIsPlaybackPaused(paused);
    if (prepared.ownsTiming)
        d.readActionTiming.finishReadActionTiming();
    d.state.playerProgress().resetActiveReadRealTimeFactor();
    Q_EMIT playerProgressReset(false);
}

void PlaybackEventStatus::clearActiveEngine()
{
    d.state.playerProgress().clearActivePlaybackEngine();
    m_activeBackendName.reset();
}

void PlaybackEventStatus::settle(bool idleRebuilt)
{
    Q_EMIT sessionClosed(idleRebuilt, true, false, false);
    Q_EMIT stopConfirmationCleared();
}

bool PlaybackEventStatus::applyTerminal(const ReadNowPlaybackEvent& event,
                                        const PlaybackEventStatusContext& context, const Prepared& prepared)
{
    const Step step{context, prepared};
    return std::visit(
        [&](const auto& e) {
            if constexpr (requires { this->closeStep(e, step); })
                return closeStep(e, step);
            else
                return true;
        },
        event);
}

bool PlaybackEventStatus::closeStep(const E::SessionCompleted& e, const Step& step)
{
    auto& status = d.state.status();
    const bool continues = step.context.continuesAfterCompletion;
    const bool idleRebuilt = continues ? false : d.host.refreshIdleHugeReadingRequest();
    recordDiagnostics(step.prepared, PlaybackTerminalStage::completed, std::nullopt);
    closeSession(step.prepared, isBookReadingSessionPaused(d.state));
    status.setPlaybackStatus(QStringLiteral("Finished playback with ") + step.prepared.backendName +
                             QStringLiteral("."));
    status.setReadNowSessionSummary(e.totalChunks == 1
                                        ? QStringLiteral("Completed the single prepared chunk.")
                                        : QStringLiteral("Completed ") + number(e.totalChunks) +
                                              QStringLiteral(" chunks."));
    clearActiveEngine();
    if (continues) {
        Q_EMIT queueTextsOutdated();
        refreshLabels();
        Q_EMIT playerTextsChanged();
    } else {
        settle(idleRebuilt);
        d.state.runtimeUnload().endReadNowRuntimeActivity();
    }
    return true;
}

bool PlaybackEventStatus::suspendsBookReading(const E::SessionFailed& e, const Step& step)
{
    const auto& context = step.context;
    if (!context.itemID)
        return false;
    const auto& items = d.state.queue().queueItems();
    const auto it = std::find_if(items.cbegin(), items.cend(),
                                 [&](const QueueItem& item) { return item.id == *context.itemID; });
    if (it == items.cend() || !it->completionOwner.bookReadingSessionID())
        return false;
    auto& flags = d.state.playback();
    auto& status = d.state.status();
    flags.setIsSynthesizing(false);
    flags.setIsPlayingAudio(false);
    flags.setIsPlaybackPaused(false);
    if (step.prepared.ownsTiming)
        d.readActionTiming.finishReadActionTiming();
    Q_EMIT playerProgressReset(false);
    status.setPlaybackStatus(e.message);
    status.setReadNowSessionSummary(
        QStringLiteral("Book / Document Reading is suspended after a playback failure."));
    clearActiveEngine();
    Q_EMIT queueTextsOutdated();
    refreshLabels();
    Q_EMIT playerTextsChanged();
    return true;
}

bool PlaybackEventStatus::closeStep(const E::SessionFailed& e, const Step& step)
{
    // A Book reading's region suspends its reading instead of closing the read.
    if (suspendsBookReading(e, step))
        return false;
    auto& status = d.state.status();
    const bool seekWasInProgress = d.state.timeline().isTimelineSeekInProgress();
    const bool idleRebuilt = d.host.refreshIdleHugeReadingRequest();
    recordDiagnostics(step.prepared, PlaybackTerminalStage::failed, playbackFailureSummary(e.message));
    closeSession(step.prepared, false);
    status.setPlaybackStatus(e.message);
    status.setReadNowSessionSummary(QStringLiteral("The last chunked read failed before completion."));
    clearActiveEngine();
    if (step.prepared.isSeekHandoff) {
        d.seek.finishTimelineSeek(step.context.seekHandoffID);
        Q_EMIT readEnded();
    } else if (!seekWasInProgress) {
        Q_EMIT readEnded();
    }
    settle(idleRebuilt);
    d.state.runtimeUnload().endReadNowRuntimeActivity();
    return true;
}

bool PlaybackEventStatus::closeStep(const E::SessionInterrupted&, const Step& step)
{
    const auto& context = step.context;
    auto& status = d.state.status();
    if (step.prepared.isSeekHandoff) {
        // The seek's new session follows: the read goes on preparing there.
        auto& flags = d.state.playback();
        flags.setIsSynthesizing(true);
        flags.setIsPlayingAudio(false);
        if (!step.prepared.seekPreservesPause)
            flags.setIsPlaybackPaused(false);
        d.state.playerProgress().resetActiveReadRealTimeFactor();
        Q_EMIT playerProgressReset(false);
        const bool paused = flags.isPlaybackPaused();
        status.setPlaybackStatus(
            paused ? QStringLiteral("Playback paused while seeking to the selected position.")
                   : QStringLiteral("Seeking to the selected playback position."));
        status.setReadNowSessionSummary(paused
                                            ? QStringLiteral("Preparing the selected point while paused.")
                                            : QStringLiteral("Restarting playback from the selected point."));
        d.state.player().setReadNowOverlayText(QStringLiteral("Preparing audio..."));
        refreshLabels();
        d.state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
        return false;
    }
    const bool idleRebuilt = context.hasStarted ? d.host.refreshIdleHugeReadingRequest() : false;
    recordDiagnostics(step.prepared, PlaybackTerminalStage::stoppedOrInterrupted, std::nullopt);
    d.history.interruptHistoryEntry(
        context.hasStarted && context.itemID ? context.itemID : d.state.timeline().currentPlaybackItemID());
    closeSession(step.prepared, false);
    status.setPlaybackStatus(
        QStringLiteral("Interrupted the current read and switched to the newest request."));
    status.setReadNowSessionSummary(QStringLiteral("The previous playback session was interrupted."));
    clearActiveEngine();
    if (context.hasStarted) {
        Q_EMIT sessionClosed(idleRebuilt, true, false, false);
    } else {
        Q_EMIT queueTextsOutdated();
        refreshLabels();
        Q_EMIT playerTextsChanged();
    }
    Q_EMIT stopConfirmationCleared();
    return true;
}

bool PlaybackEventStatus::closeStep(const E::SessionStopped&, const Step& step)
{
    const QString stopped = QStringLiteral("Playback stopped.");
    const QString idle = QStringLiteral("Zero Zov is idle.");
    auto& status = d.state.status();
    const bool idleRebuilt = d.host.refreshIdleHugeReadingRequest();
    if (step.prepared.isSeekHandoff) {
        d.state.player().setReadNowOverlayStopConfirmationContext(std::nullopt);
        d.seek.finishTimelineSeek(step.context.seekHandoffID);
        closeSession(step.prepared, false);
        status.setPlaybackStatus(stopped);
        status.setReadNowSessionSummary(idle);
        clearActiveEngine();
        Q_EMIT readEnded();
        Q_EMIT sessionClosed(idleRebuilt, true, false, false);
        d.state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
        return false;
    }
    recordDiagnostics(step.prepared, PlaybackTerminalStage::stoppedOrInterrupted, std::nullopt);
    d.history.interruptHistoryEntry(step.context.itemID ? step.context.itemID
                                                        : d.state.timeline().currentPlaybackItemID());
    closeSession(step.prepared, false);
    status.setPlaybackStatus(stopped);
    status.setReadNowSessionSummary(idle);
    clearActiveEngine();
    if (!d.state.timeline().isTimelineSeekInProgress())
        Q_EMIT readEnded();
    settle(idleRebuilt);
    d.state.runtimeUnload().endReadNowRuntimeActivity();
    return true;
}

void PlaybackEventStatus::recordEvent(const ReadNowPlaybackEvent& event,
                                      const PlaybackEventStatusContext& context)
{
    const char* kind = readNowPlaybackEventKind(event);
    if (!kind)
        return;
    const std::optional<QUuid> itemID = std::holds_alternative<E::Queued>(event) && !context.itemID
                                            ? d.state.timeline().currentPlaybackItemID()
                                            : context.itemID;
    Q_EMIT playbackEventRecorded(QString::fromLatin1(kind), itemID);
    if (std::holds_alternative<E::SessionCompleted>(event))
        Q_EMIT playbackAttemptEnded(context.itemID, FlightRecorderAttemptOutcome::completed);
    else if (std::holds_alternative<E::SessionStopped>(event))
        Q_EMIT playbackAttemptEnded(context.itemID, FlightRecorderAttemptOutcome::stopped);
    else if (std::holds_alternative<E::SessionInterrupted>(event))
        Q_EMIT playbackAttemptEnded(context.itemID, FlightRecorderAttemptOutcome::interrupted);
    else if (std::holds_alternative<E::SessionFailed>(event))
        Q_EMIT playbackAttemptEnded(context.itemID, FlightRecorderAttemptOutcome::failed);
}

} // namespace vz
