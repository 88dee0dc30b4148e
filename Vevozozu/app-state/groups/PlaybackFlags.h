#pragma once
// What playback is doing (synthesising, playing, paused, re-preparing a paused read) and the bookkeeping
// of a stop the user asked for. Set by the playback-event handling and the transport operations.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"

#include <memory>
#include <optional>

namespace vz {

class PlaybackFlags : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, isSynthesizing, setIsSynthesizing)
    VZ_OBSERVABLE(bool, isPlayingAudio, setIsPlayingAudio)
    VZ_OBSERVABLE(bool, isPlaybackPaused, setIsPlaybackPaused)
    VZ_OBSERVABLE(bool, isPausedVoiceSwitchInProgress, setIsPausedVoiceSwitchInProgress)
    VZ_OBSERVABLE(bool, isExplicitPlaybackStopPending, setIsExplicitPlaybackStopPending)
    VZ_OBSERVABLE(std::optional<PlaylistPlaybackLocation>, stoppedPlaylistStartLocation,
                  setStoppedPlaylistStartLocation)

public:
    using QObject::QObject;

    // Moves at each stop the user asks for, so work that captured it before the stop gives up.
    quint64 explicitPlaybackStopGeneration() const { return m_explicitPlaybackStopGeneration; }
    void advanceExplicitPlaybackStopGeneration() { ++m_explicitPlaybackStopGeneration; }

private:
    quint64 m_explicitPlaybackStopGeneration = 0;
};

} // namespace vz
