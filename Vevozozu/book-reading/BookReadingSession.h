#pragma once
// Reads a book or document that another program shows, page by page: recognises every page region, hands
// the region texts to playback one at a time and waits for each to be heard, checks that the page window
// is still in place, sends the page-turn key, waits for the new page to render and captures again.
//
// Invariants:
// - One step runs at a time. Every step raises transitionGeneration and cancels the previous step's task;
//   a step that finds another generation, or a phase other than its own working phase, after any wait
//   ends without changing anything. Pause, stop, end and failing to start raise the generation too.
// - Failures suspend the session once playback has accepted a region text (the user may continue);
//   before that the same failures end it as a start failure. A resized or lost page window always ends it.
// - The session does no recognition, playback or key sending itself: it drives the services it is given,
//   and tells phaseDidChange of every phase it sets, synchronously, also when the phase is unchanged.
//
// Main thread only.

#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "Vevozozu/book-reading/BookSourceWindowGuard.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class BookReadingSession final : public BookReadingSessionControlling {
    Q_OBJECT
public:
    // Hands one region text to playback; the answer carries the admission id it was given. A session that
    // is no longer the state's gets CancellationError thrown.
    using AdmitReading = std::function<Task<Result<BookReadingAdmission, BookReadingAdmissionError>>(
        QString text, BookSourceIdentity source, QUuid admissionID)>;
    // Waits for the book program to draw its page; returns at once when cancelled.
    using WaitForPageRender = std::function<Task<void>()>;
    using PhaseDidChange = std::function<void(const BookReadingPhase&)>;

    struct Configuration {
        QList<OCRSelectionRegion> regions; // one per visible page, in the order they were selected
        BookPageTurnKey pageTurnKey = BookPageTurnKey::pageDown;
        BookReadingTextOrderMode textOrderMode = BookReadingTextOrderMode::standard;
        BookSourceIdentity sourceIdentity;
        std::shared_ptr<BookOCRRecognizing> ocrRecognizer;
        std::shared_ptr<BookPageTurning> pageTurner;
        AdmitReading admitReading;
        WaitForPageRender waitForPageRender;
        PhaseDidChange phaseDidChange;
    };

    // Blank pages in a row, once reading has begun, after which the session suspends.
    static constexpr int blankViewsBeforeSuspension = 3;

    BookReadingSession(Executor& executor, Configuration configuration);
    ~BookReadingSession() override;

    BookReadingPhase phase() const override { return m_phase; }
    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void regionPlaybackFinished(const QUuid& admissionID) override;
    void regionPlaybackFailed(const QUuid& admissionID) override;

    const Configuration& configuration() const { return m_configuration; }
    BookSourceWindowGuard& windowGuard() { return m_windowGuard; }
    int currentRegionIndex() const { return m_currentRegionIndex; }
    int transitionGeneration() const { return m_transitionGeneration; }
    const QStringList& capturedRegionTexts() const { return m_capturedRegionTexts; }
    std::optional<QUuid> activeAdmissionID() const { return m_activeAdmissionID; }
    bool hasAdmittedPlayableRegion() const { return m_hasAdmittedPlayableRegion; }

    // Each region text trimmed, its words joined by single spaces and lower-cased, the regions joined by a
    // space: pages that differ only in spacing or letter case are the same page.
    static QString normalizedView(const QStringList& regionTexts);
    // A region's text without the status line a terminal pager (less, more, man) draws under the page:
    // "(END)", "--More--(40%)", "lines 1-24/80 30%", or the prompt ":" that recognition reads as a
    // character or two and a bar ("A |"). Only the last line is looked at; the page's own text stays.
    static QString withoutPagerStatusLine(const QString& regionText);

private:
    // What a capture does when the page is still unchanged after its one re-capture.
    enum class UnchangedViewOutcome { suspend, turnAgain };
    struct Action {
        enum class Kind { captureView, retryView, admitRegion, turnPage };
        Kind kind = Kind::captureView;
        UnchangedViewOutcome outcome = UnchangedViewOutcome::suspend;
    };

    static Task<void> runStep(WeakLifetime alive, BookReadingSession* self, Action action, int generation);
    Task<void> captureView(WeakLifetime alive, UnchangedViewOutcome outcome, int generation);
    Task<void> retryView(WeakLifetime alive, UnchangedViewOutcome outcome, int generation);
    Task<void> admitRegion(WeakLifetime alive, int generation);
    Task<void> turnPage(WeakLifetime alive, int generation);

    void perform(Action action);
    void setPhase(BookReadingPhase phase);
    bool isCurrent(int generation, BookReadingPhase::Kind workingPhase) const;
    void advanceToNextRegion();
    void skipRegion(bool paused);
    void suspendOrFailToStart(BookReadingSuspensionReason reason, int generation);
    void end(BookReadingEndReason reason, int generation);
    void failToStart(BookReadingStartupFailure failure, int generation);
    void finish(BookReadingPhase phase);
    BookPageTurnTarget pageTurnTarget() const;

    Executor& m_executor;
    Configuration m_configuration;
    BookSourceWindowGuard m_windowGuard;

    BookReadingPhase m_phase = BookReadingPhase::Kind::idle;
    int m_currentRegionIndex = 0;
    int m_transitionGeneration = 0;
    Action m_pendingAction;
    std::optional<QUuid> m_activeAdmissionID;
    bool m_drainReceivedWhilePaused = false;
    QStringList m_capturedRegionTexts;
    std::optional<QString> m_previousNormalizedView;
    int m_consecutiveBlankViews = 0;
    bool m_duplicateRetryUsed = false;
    bool m_hasAdmittedPlayableRegion = false;

    Lifetime m_lifetime;
    OwnedTask<> m_transitionTask; // last: cancelled first when the session goes
};

} // namespace vz
