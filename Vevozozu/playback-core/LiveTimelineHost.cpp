#include "Vevozozu/playback-core/LiveTimelineHost.h"

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"

namespace vz {

// The player.

void LiveTimelineHost::refreshReadNowOverlayQueueState()
{
    OverlayTexts::refreshReadNowOverlayQueueState(d.state);
}

QString LiveTimelineHost::refreshReadNowOverlayProgressLabels()
{
    return OverlayTexts::refreshReadNowOverlayProgressLabels(d.state);
}

// Text inspection.

void LiveTimelineHost::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    vz::applyWordHighlight(d.state, location);
}

bool LiveTimelineHost::refreshIdleHugeReadingRequest()
{
    return d.textInspection.refreshIdleHugeReadingRequest();
}

void LiveTimelineHost::settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                         bool keepsPlayerOpen, bool rewoundPlaylist)
{
    d.textInspection.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                       rewoundPlaylist);
}

void LiveTimelineHost::showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID)
{
    d.textInspection.showIdleHugeReadingForPlaylist(presentationID);
}

// The Playlist.

// The flight recorder.

void LiveTimelineHost::recordDeveloperPlaybackControl(
    const QString& kind, std::optional<FlightRecorderEvent::ControlOrigin> origin)
{
    d.flightRecorder.recordDeveloperPlaybackEvent(kind, d.state.timeline().currentPlaybackItemID(),
                                                  std::nullopt, origin);
}

// Book reading.

void LiveTimelineHost::pauseBookReadingSession()
{
    d.bookReading.pauseSession();
}

void LiveTimelineHost::resumeBookReadingSession()
{
    d.bookReading.resumeSession();
}

void LiveTimelineHost::stopBookReadingSession()
{
    d.bookReading.stopSession();
}

} // namespace vz
