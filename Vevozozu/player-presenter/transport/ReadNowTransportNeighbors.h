#pragma once
// What the player's transport asks of the subsystems around it: the floating player, the playback
// coordinator, the queue timeline, the Playlist's cursor and idle view, Book reading, paused voice switches,
// the memory-pressure unload, read-action timing, statistics and the flight recorder. Every member has the
// quiet default of a neighbour that is not there, so tests override only what they watch.

#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "platform/async/Task.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

using ControlOrigin = FlightRecorderEvent::ControlOrigin;

class ReadNowTransportNeighbors {
public:
    virtual ~ReadNowTransportNeighbors() = default;

    // The floating player.
    virtual void updatePlayer() {}
    virtual bool hasPlayerPanel() const { return false; }
    virtual void showPlayer(std::optional<HugeReadingSidePane>) {}
    virtual void presentPlayer(ReadNowOverlayIdlePresentation) {}
    // A read's session starts: the player comes up for it (continuing the timeline keeps its presentation).
    virtual void presentPlayerForSessionStart(bool /*continuesTimeline*/) {}
    virtual void dismissPlayer() {}

    // The playback coordinator. pause's completion runs once the fade-out has finished (never when the
    // coordinator ignores the pause); stopPlayback's completion runs once the read has stopped, and false
    // means the stop was declined (then it never runs).
    virtual void pausePlayback(std::function<void()>) {}
    virtual void resumePlayback() {}
    virtual bool stopPlayback(std::function<void()>) { return false; }

    // The queue timeline.
    virtual void seekTimeline(const ReadNowPlaybackLocation&, bool /*preservesPause*/) {}
    virtual void cancelQueueLookahead() {}
    virtual void scheduleQueueLookahead() {}
    virtual void interruptCurrentHistoryEntry() {}
    virtual void clearTimelinePlaybackState() {}
    virtual void cancelTimelineNavigation() {}
    // A pause or resume while a seek settles decides whether the read stays paused when it lands.
    virtual void setTimelineSeekPreservesPause(bool) {}
    // A stop: the late events of every session are silenced and any seek in flight ends.
    virtual void abandonTimelinePlaybackAttempts() {}

    // The idle reading view and the player's settling after a read (text inspection).
    virtual bool canPlayIdleHugeReadingRequest() const { return false; }
    virtual void playIdleHugeReadingRequest() {}
    virtual bool refreshIdleHugeReadingRequest() { return false; }
    virtual void settleReadNowOverlayAfterPlayback(bool /*stopped*/, bool /*keepOverlay*/, bool /*hidden*/,
                                                   bool /*userInitiated*/)
    {
    }
    virtual void showIdleHugeReadingForPlaylist() {}
    virtual void applyWordHighlight(const ReadNowPlaybackLocation&) {}

    // The Playlist.
    virtual void recordPlaylistLocation(const QUuid& /*segmentID*/, qint64 /*sourceUTF16Index*/,
                                        qint64 /*chunkIndex*/,
                                        std::optional<double> /*approximateElapsedSeconds*/,
                                        bool /*terminal*/)
    {
    }
    virtual Task<void> flushPlaylistCursorPersistence() { co_return; }
    virtual void cancelIdlePlaylistReaderHydration() {}
    virtual void stepPlaylistPlayback(qint64 /*offset*/) {}
    virtual bool canStepPlaylistItem(qint64 /*offset*/) const { return false; }
    virtual void moveToPlaylistItem(qsizetype /*index*/) {}

    // Sentence steps within the read.
    virtual bool canStepSentence(qint64 /*offset*/) const { return false; }
    virtual void applySentenceStep(qint64 /*offset*/) {}

    // Book reading: the active session, when there is one.
    virtual void resumeBookReadingSession() {}
    virtual void pauseBookReadingSession() {}
    virtual void stopBookReadingSession() {}

    // A voice or engine change applied while paused: flips whether playback starts when it is ready.
    virtual void togglePausedVoiceSwitchPlayback(ControlOrigin) {}
    virtual void cancelPausedVoiceSwitch() {}

    // The memory-pressure unload of the engine.
    virtual void liftMemoryPressureSuspension() {}
    virtual void reevaluateMemoryPressureRuntimeUnload() {}
    virtual void endInteractiveRuntimeActivity() {}

    // Read-action timing.
    virtual void recordFirstAudioScheduled() {}
    virtual void beginFirstAudibleConfirmation() {}
    virtual void cancelFirstSoundConfirmation() {}
    virtual void finishReadActionTimingAsStopped() {}

    // Statistics and the flight recorder (which records only while it is on).
    virtual void samplePlaybackStatistics() {}
    virtual void observePlaybackTimeline(const StreamingPlaybackTimelineSnapshot&) {}
    virtual void recordDeveloperPlaybackEvent(const QString& /*kind*/, std::optional<ControlOrigin>) {}

    // The stop's log lines ("read-now.stop").
    virtual void logStop(const QString&) {}
};

} // namespace vz
