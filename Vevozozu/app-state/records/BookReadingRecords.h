#pragma once
// What the state needs of a page-by-page reading session: whether it is active and whether it is
// suspended, and why a session was suspended. The session itself belongs to Book reading.

#include <QObject>

namespace vz {

enum class BookReadingSuspensionReason {
    repeatedBlankViews,
    unchangedView,
    sourceUnavailable,
    pageTurnAccessUnavailable,
    pageTurnEventCreationFailed,
    pageTurnFailed,
    ocrFailure,
    textRecognitionUnavailable,
    admissionFailure,
    playbackFailure,
    pageWindowNotInFront
};

// An observable session: it emits phaseChanged() whenever its phase moves, so everything derived from the
// two questions below is refreshed.
class BookReadingSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Suspended, recognizing, admitting, reading, transitioning, recapturing or paused.
    virtual bool isActive() const = 0;
    virtual bool isSuspended() const = 0;

signals:
    void phaseChanged();
};

} // namespace vz
