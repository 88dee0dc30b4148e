/*
 * Lets a test drive the transport step by step and read back what it asked for as plain strings.
 * The first call of s() or transport() builds the state and the transport around the current
 * speech and neighbors members, so a test that swaps either must do so before that. A typical path
 * is playItem, a transport call, a look at calls or events, then finishPause or finishStop to let
 * the held completion run.
 */
#pragma once
// A transport over a state on a hand-driven loop: a scripted speech service whose audio timeline the test
// sets, neighbours that record what the transport asks of them and hold the coordinator's completions
// until the test delivers them, and a grid measurer (10 points a character) for the mini strip.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include <QRegularExpression>

namespace vz::test {

// Nothing here advances by itself: the timeline is whatever the test last put in snapshot, and
// none while that is empty. Retiring the runtime succeeds without waiting.
class ScriptedSpeech final : public IdleSpeechService {
public:
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return false; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return snapshot;
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_clock;
    }

    std::optional<StreamingPlaybackTimelineSnapshot> snapshot;

private:
    // Made once per service, so everyone who asks this service gets the same clock.
    std::shared_ptr<InteractiveRuntimeEpochClock> m_clock = std::make_shared<InteractiveRuntimeEpochClock>();
};

class GridMeasurer final : public ReadNowTextMeasuring {
public:
    Layout measure(const QString& text, const QStringList&, double width) const override
    {
        // Empty text gives a default Layout instead of the single line that the count below starts
        // with.
        if (text.isEmpty())
            return {};
        // Greedy word wrap at 10 points a character.
        int lines = 1;
        double line = 0, widest = 0;
        // At width 60, "ab cde f" measures 20, then 20 + 10 + 30 = 60, which still fits; "f" would
        // make 80, so it starts a second line and the result is 2 lines, 60 wide. Consecutive
        // spaces yield empty words of width 0, each still adding its 10 points once a line has
        // begun.
        for (const QString& word : text.split(QLatin1Char(' '))) {
            const double w = 10.0 * double(word.size());
            const double next = line == 0 ? w : line + 10 + w;
            if (line > 0 && next > width) {
                ++lines;
                line = w;
            } else {
                line = next;
            }
            widest = std::max(widest, line);
        }
        return {lines, widest};
    }
};

// Keeps requests in calls in the order they arrive, which lets a test check sequence as well as
// presence. Player updates, cursor flushes and Playlist locations are kept apart, so they don't
// clutter that list.
class RecordingNeighbors final : public ReadNowTransportNeighbors {
public:
    QStringList calls;
    QStringList events; // "kind origin"
    // A list rather than a single slot, so that several pauses can be outstanding and are
    // completed in the order they were asked for.
    std::vector<std::function<void()>> pauseCompletions;
    std::vector<std::function<void()>> stopCompletions;
    bool acceptsStops = true;
    bool idlePlayable = false;
    bool panel = false;
    std::function<void(const QUuid&, qint64, qint64)> onRecordLocation;

    void updatePlayer() override { ++playerUpdates; }
    int playerUpdates = 0;
    bool hasPlayerPanel() const override { return panel; }
    void showPlayer(std::optional<HugeReadingSidePane>) override { calls << QStringLiteral("showPlayer"); }
    void dismissPlayer() override { calls << QStringLiteral("dismissPlayer"); }
    void pausePlayback(std::function<void()> done) override
    {
        calls << QStringLiteral("pause");
        pauseCompletions.push_back(std::move(done));
    }
    void resumePlayback() override { calls << QStringLiteral("resume"); }
    bool stopPlayback(std::function<void()> done) override
    {
        calls << QStringLiteral("stop");
        // A refused stop is still logged in calls, but its completion is dropped and never runs;
        // finishStop then has nothing to deliver for it.
        if (acceptsStops)
            stopCompletions.push_back(std::move(done));
        return acceptsStops;
    }
    void seekTimeline(const ReadNowPlaybackLocation& l, bool preservesPause) override
    {
        // The flag prints as 1 or 0, so chunk 3 with the pause preserved reads "seek 3 1".
        calls << QStringLiteral("seek %1 %2").arg(l.originalChunkIndex).arg(preservesPause);
    }
    bool canPlayIdleHugeReadingRequest() const override { return idlePlayable; }
    void playIdleHugeReadingRequest() override { calls << QStringLiteral("playIdle"); }
    void settleReadNowOverlayAfterPlayback(bool stopped, bool keep, bool hidden, bool user) override
    {
        calls << QStringLiteral("settle %1 %2 %3 %4").arg(stopped).arg(keep).arg(hidden).arg(user);
    }
    void showIdleHugeReadingForPlaylist() override { calls << QStringLiteral("showIdle"); }
    void recordPlaylistLocation(const QUuid& segment, qint64 index, qint64 chunk, std::optional<double>,
                                bool) override
    {
        locations.append({segment, index, chunk});
        // Runs after the location is appended, so the hook already finds it in locations.
        if (onRecordLocation)
            onRecordLocation(segment, index, chunk);
    }
    struct Location {
        QUuid segment;
        qint64 index = 0;
        qint64 chunk = 0;
        bool operator==(const Location&) const = default;
    };
    QList<Location> locations;
    Task<void> flushPlaylistCursorPersistence() override
    {
        // Counts the flush when the task's body runs; it has nothing to wait for and ends there.
        ++flushes;
        co_return;
    }
    int flushes = 0;
    bool canStepPlaylistItem(qint64) const override { return true; }
    void resumeBookReadingSession() override { calls << QStringLiteral("resumeBook"); }
    // What the application's book-reading control does with the stop of the reading under way.
    std::function<void()> onStopBookReadingSession;
    void stopBookReadingSession() override
    {
        // Logged before the hook runs, so whatever the hook sets off appears after "stopBook".
        calls << QStringLiteral("stopBook");
        if (onStopBookReadingSession)
            onStopBookReadingSession();
    }
    void togglePausedVoiceSwitchPlayback(ControlOrigin) override { calls << QStringLiteral("voiceSwitch"); }
    void recordDeveloperPlaybackEvent(const QString& kind, std::optional<ControlOrigin> origin) override
    {
        // The origin's numeric value indexes the name table, so the names must follow the
        // enumerators' order. Without an origin the entry is the kind alone, with no trailing
        // space.
        events << (origin ? kind + QLatin1Char(' ') + FlightRecorderEvent::controlOriginNames[size_t(*origin)]
                          : kind);
    }
    void logStop(const QString& line) override { logs << line; }
    QStringList logs;

    void finishPause()
    {
        // The list is emptied before any completion runs. One that asks for another pause
        // therefore queues it for the next finishPause, and does not grow the vector being walked.
        auto done = std::move(pauseCompletions);
        pauseCompletions.clear();
        for (auto& f : done)
            f();
    }
    void finishStop()
    {
        // Taken out first for the same reason as in finishPause: a stop begun by a completion
        // waits for the next finishStop.
        auto done = std::move(stopCompletions);
        stopCompletions.clear();
        for (auto& f : done)
            f();
    }
};

class TransportTest : public AppStateTest {
protected:
    AppState& s()
    {
        if (!m_transport) {
            AppStateEnvironment env = environment();
            env.services.ttsService = speech;
            m_state = std::make_unique<AppState>(std::move(env));
            // Switched on before the transport exists, so its control records are kept from the
            // first call.
            m_state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(true);
            m_transport = std::make_unique<ReadNowTransport>(ReadNowTransport::Dependencies::fromServices(
                m_state->services(), *m_state, neighbors, std::make_shared<GridMeasurer>()));
        }
        return *m_state;
    }
    ReadNowTransport& transport()
    {
        // Called only for its effect of building the transport when there is none yet.
        s();
        return *m_transport;
    }
    OverlayPlaybackTracker& tracker() { return transport().tracker(); }
    // A new state, transport and neighbours, for the next case of a table.
    void fresh()
    {
        // The transport goes first because it holds a reference to the state. References a test
        // took from s() or transport() earlier dangle after this, and completions still held by
        // the old neighbours are not carried over.
        m_transport.reset();
        m_state.reset();
        neighbors = std::make_shared<RecordingNeighbors>();
        speech = std::make_shared<ScriptedSpeech>();
    }

    // A read on the timeline: the item plays and the session is live.
    void playItem(QueueItem item)
    {
        // Set on this method's own copy before it enters the queue; the caller's item keeps its
        // state. The queue is replaced, so afterwards it holds this item alone.
        item.playbackState = PlaybackTimelineState::playing;
        s().timeline().setCurrentPlaybackItemID(item.id);
        s().queue().setQueueItems({item});
        s().playback().setIsPlayingAudio(true);
    }

    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<RecordingNeighbors> neighbors = std::make_shared<RecordingNeighbors>();

private:
    // Declared before the transport so that it is destroyed after it, the same order fresh()
    // follows.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ReadNowTransport> m_transport;
};

inline WordTimingTimeline timing(qint64 length, std::vector<WordTimingCue> cues, qint64 frames = 10'000)
{
    return WordTimingTimeline::create(length, 1000, frames, std::move(cues)).value();
}

} // namespace vz::test
