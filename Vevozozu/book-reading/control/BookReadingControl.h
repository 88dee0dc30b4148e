#pragma once
// The application's side of Book / Document Reading: the checks before the set-up and before a start, the
// one active session with its id, each region text the session hands over admitted as an ordinary queue
// item of the Playlist, every phase the session reports turned into the status line and the notices, and
// the playback of each region handed back to the session.
//
// Every callback of a session carries the id made at its start; anything carrying another id changes
// nothing. The session is released when it fails to start or ends, and by stop(). Main thread only; the
// state and the parts it follows outlive the control.

#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/app-state/services/AppIdentityDiagnosing.h"
#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "Vevozozu/app-state/services/MenuBarActionFeedbackPresenting.h"
#include "Vevozozu/app-state/services/OCRCapturing.h"
#include "Vevozozu/app-state/services/PermissionGuidancePresenting.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class BookReadingSession;
class PausedReadConfigurationChange;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;

// A QObject so it connects to the events of the parts it follows.
class BookReadingControl : public QObject {
public:
    struct Dependencies {
        // Read start's door into the Playlist and the timeline.
        std::function<Task<bool>(ReadNowPlaybackRequest, PlaybackEnqueueOptions)> enqueuePlaybackRequest;
        // The Reader Helper's rules for text captured from another program.
        std::function<ReaderHelperProcessingResult(const QString&,
                                                   const std::optional<ReaderHelperSourceApplication>&)>
            prepareSpeechText;
        // Whether this desktop lets the program capture the screen now, and asking for it.
        std::function<bool()> screenCaptureAllowed;
        std::function<bool()> requestScreenCapture;
        // Stops playback at once (an ended reading) and re-syncs the player after a phase change.
        std::function<void()> stopPlaybackImmediately;
        std::function<void()> refreshPlayer;
        // This process: a book program with it is this program itself.
        qint64 ownProcessIdentifier = 0;
        // The services below are required: construction stops on an empty one.
        std::shared_ptr<AppIdentityDiagnosing> appIdentity;
        std::shared_ptr<PermissionGuidancePresenting> permissionGuidance;
        std::shared_ptr<MenuBarActionFeedbackPresenting> notices;
        // Opens the desktop's screen-capture settings when capture stays refused.
        std::shared_ptr<OCRCapturing> ocr;
        // The session's page recognition, page turns and the wait for a turned page to render.
        std::shared_ptr<BookOCRRecognizing> recognizer;
        std::shared_ptr<BookPageTurning> pageTurner;
        std::function<Task<void>()> waitForPageRender;

        // Takes the services above from the state's, as every composition does.
        void takeServices(const AppStateServices& services);
    };

    struct StartRequest {
        QList<OCRSelectionRegion> regions; // one per page, left page first
        BookPageTurnKey pageTurnKey = BookPageTurnKey::pageDown;
        BookReadingTextOrderMode textOrderMode = BookReadingTextOrderMode::standard;
        qint32 processIdentifier = 0;
        std::optional<QString> bundleIdentifier;
        std::optional<ReaderHelperSourceApplication> sourceApplication;
        ReadActionOrigin origin = ReadActionOrigin::menuBar;
    };

    static inline const QString itemDetail = QStringLiteral("Added from Book / Document Reading.");
    static inline const QString admittedStatus =
        QStringLiteral("Reading captured text. The next page will be captured after this audio finishes.");
    static inline const QString regionFinishedStatus =
        QStringLiteral("Finished this reading region. Capturing the next region after the page transition.");
    static inline const QString playbackFailedStatus = QStringLiteral(
        "Book / Document Reading playback failed. Continue retries this region, or Stop ends the reading.");

    // What the active session follows: the timeline's region ends and its seeks within the reading, the
    // transport's pauses, resumes and stops, a Playlist clear, and a paused read's change that kept it
    // paused.
    struct Sources {
        QueueTimeline& timeline;
        ReadNowTransport& transport;
        PlaylistOperations& playlist;
        PausedReadConfigurationChange& pausedChange;
    };
    // Without sources, only the calls below drive the session.
    BookReadingControl(AppState& state, Dependencies dependencies, std::optional<Sources> sources = {});
    ~BookReadingControl();

    // Before the set-up sheet: true when screen capture is allowed, after the guidance and one request.
    bool requestScreenRecordingPermissionForBookReading();
    bool isBusyForBookReading() const;
    // Checks the request and starts a session; the outcome shows in the status line, the notices and the
    // active session. Checks that need the desktop's answer finish on the loop.
    void startBookReading(StartRequest request);

    // The timeline's report of a book item's playback. Following a timeline, the timeline settles the
    // region's read first, as any finished one; then the reading decides what follows.
    void bookReadingRegionFinished(const QUuid& itemID, const QUuid& sessionID);
    void bookReadingPlaybackFailed(const QUuid& itemID, const QUuid& sessionID, const QString& message);

    // The player's controls: pause, resume, stop; stop releases the session.
    void pauseSession();
    void resumeSession();
    void stopSession();
    bool isSessionPaused() const;
    std::optional<QUuid> activeSessionID() const;
    // Whether the id is the active session's (and a session is active).
    bool isActiveSession(const QUuid& sessionID) const;

    // The session's admitReading, bound to a session id and the start's book program.
    Task<Result<BookReadingAdmission, BookReadingAdmissionError>>
    admitBookReadingText(QString text, BookSourceIdentity sourceIdentity, QUuid admissionID, QUuid sessionID,
                         BookSourceIdentity boundIdentity,
                         std::optional<ReaderHelperSourceApplication> sourceApplication);
    void bookReadingSessionPhaseDidChange(const BookReadingPhase& phase, const QUuid& sessionID,
                                          ReadActionOrigin origin);

    // Recognised text comes from another program's window: at most this many characters are read.
    static constexpr qsizetype maximumRegionTextLength = 20000;
    // The region text as speech may take it: control characters become spaces (line breaks stay),
    // bounded in length.
    static QString sanitizedRegionText(const QString& text);

private:
    Task<void> finishStart(StartRequest request);
    void refuse(const QString& message, ReadActionOrigin origin);
    void createSession(const StartRequest& request);
    void showSuspensionNotice(BookReadingSuspensionReason reason);
    void withdrawSuspensionNotice();
    void releaseSession();

    QPointer<AppState> m_state;
    QueueTimeline* m_timeline = nullptr; // the one followed, if any
    Dependencies m_dependencies;
    OwnedTask<> m_startTask;
};

} // namespace vz
