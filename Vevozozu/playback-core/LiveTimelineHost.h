#pragma once
// What the queue timeline and its status step still ask of their neighbours in the running application:
// whether text inspection rebuilt the idle reading request. The rest are the calls the transport's
// neighbours and sentence steps make of the player's texts, text inspection, Book reading and the flight
// recorder. Main thread only; every collaborator outlives this.

#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"

namespace vz {

class AppState;
class AppStateFlightRecorder;
class BookReadingControl;
class TextInspectionOperations;
struct ReadNowPlaybackLocation;

class LiveTimelineHost final : public QueueTimelineHost, public PlaybackEventStatusHost {
public:
    struct Dependencies {
        AppState& state;
        AppStateFlightRecorder& flightRecorder;
        TextInspectionOperations& textInspection; // may be made after this host: nothing is called before
        BookReadingControl& bookReading;
    };
    explicit LiveTimelineHost(Dependencies dependencies) : d(dependencies) {}

    // Text inspection: the reading view and the player's settling after a read.
    bool refreshIdleHugeReadingRequest() override;
    void applyWordHighlight(const ReadNowPlaybackLocation& location);
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist);
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID);

    // The player's queue texts, and its progress line (which reads them).
    void refreshReadNowOverlayQueueState();
    QString refreshReadNowOverlayProgressLabels();

    // A pause or resume of the player's transport, with the control it came from.
    void recordDeveloperPlaybackControl(const QString& kind,
                                        std::optional<FlightRecorderEvent::ControlOrigin> origin);

    // Book reading: the player's transport pauses, resumes and stops the active session.
    void pauseBookReadingSession();
    void resumeBookReadingSession();
    void stopBookReadingSession();

private:
    Dependencies d;
};

} // namespace vz
