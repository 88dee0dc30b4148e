#pragma once
// The player's bookkeeping while a read plays: its progress model, the mini strip's scrub page, the
// highlight of the playing chunk, the pause anchor and fade, and the engine, voice and chunk counts of the
// read. The mini strip's paging keeps its live page and paginator cache itself.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "platform/async/Task.h"

#include <memory>
#include <optional>

namespace vz {

class PlayerProgress : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(std::optional<ReadNowMiniStripResolvedPresentation>, miniStripScrubPresentation,
                  setMiniStripScrubPresentation)
    VZ_OBSERVABLE(qint64, overlayPlaybackClockRevision, setOverlayPlaybackClockRevision)
    VZ_OBSERVABLE(std::optional<PlaybackTextHighlight>, playbackTextHighlight, setPlaybackTextHighlight)

public:
    using QObject::QObject;

    std::optional<OverlayPlaybackProgress> overlayPlaybackProgress;

    // Where a paused read's highlight stays until its audio moves on, and whether the resume shows the
    // mini strip at that anchor.
    const std::optional<PausedPlaybackTextAnchor>& pausedPlaybackTextAnchor() const
    {
        return m_pausedPlaybackTextAnchor;
    }
    void setPausedPlaybackTextAnchor(const PausedPlaybackTextAnchor& anchor)
    {
        m_pausedPlaybackTextAnchor = anchor;
    }
    bool isResumingPausedMiniStripPresentation() const { return m_isResumingPausedMiniStripPresentation; }
    void resumeAtPausedPlaybackTextAnchor()
    {
        m_isResumingPausedMiniStripPresentation = m_pausedPlaybackTextAnchor.has_value();
    }
    void clearPausedPlaybackTextAnchor()
    {
        m_pausedPlaybackTextAnchor.reset();
        m_isResumingPausedMiniStripPresentation = false;
    }

    // From the pause until its fade-out has finished (or a resume or new chunk took over).
    bool isPauseFadeInProgress() const { return m_isPauseFadeInProgress; }
    void beginPauseFade() { m_isPauseFadeInProgress = true; }
    void endPauseFade() { m_isPauseFadeInProgress = false; }

    // The engine and voice of the read that plays, from its session's start to its end.
    const std::optional<QString>& activePlaybackBackendID() const { return m_activePlaybackBackendID; }
    const std::optional<QString>& activePlaybackVoiceID() const { return m_activePlaybackVoiceID; }
    void setActivePlaybackEngine(const QString& backendID, const std::optional<QString>& voiceID)
    {
        m_activePlaybackBackendID = backendID;
        m_activePlaybackVoiceID = voiceID;
    }
    void clearActivePlaybackEngine()
    {
        m_activePlaybackBackendID.reset();
        m_activePlaybackVoiceID.reset();
    }

    // The chunk counts the player's progress line gives for the read that plays.
    const std::optional<qint64>& overlayTotalChunks() const { return m_overlayTotalChunks; }
    const std::optional<qint64>& overlayPreparingChunkIndex() const { return m_overlayPreparingChunkIndex; }
    void setOverlayTotalChunks(qint64 total) { m_overlayTotalChunks = total; }
    void setOverlayPreparingChunkIndex(qint64 index) { m_overlayPreparingChunkIndex = index; }
    void clearOverlayChunkCounts()
    {
        m_overlayPreparingChunkIndex.reset();
        m_overlayTotalChunks.reset();
    }

    // Synthesis time over audio time of the chunks the read that plays has prepared.
    const ActiveReadRealTimeFactor& activeReadRealTimeFactor() const { return m_activeReadRealTimeFactor; }
    void addToActiveReadRealTimeFactor(std::optional<double> synthesisSeconds, double audioSeconds)
    {
        m_activeReadRealTimeFactor.add(synthesisSeconds, audioSeconds);
    }
    void resetActiveReadRealTimeFactor() { m_activeReadRealTimeFactor = {}; }

private:
    std::optional<PausedPlaybackTextAnchor> m_pausedPlaybackTextAnchor;
    bool m_isPauseFadeInProgress = false;
    bool m_isResumingPausedMiniStripPresentation = false;
    std::optional<QString> m_activePlaybackBackendID;
    std::optional<QString> m_activePlaybackVoiceID;
    std::optional<qint64> m_overlayPreparingChunkIndex;
    std::optional<qint64> m_overlayTotalChunks;
    ActiveReadRealTimeFactor m_activeReadRealTimeFactor;
};

} // namespace vz
