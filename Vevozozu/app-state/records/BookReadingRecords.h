#pragma once
// The values of Book / Document Reading that the state and its neighbours exchange: the phases of a
// reading session with why it is suspended, failed to start or ended; the three set-up choices with their
// stored raw values; the book program's identity; a region text handed to playback and its errors; and
// the session as the state holds it. The session itself and every text of these values belong to Book
// reading.

#include "Vevozozu/app-state/records/RawValues.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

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

enum class BookReadingStartupFailure {
    noUsableText,
    sourceUnavailable,
    ocrFailure,
    textRecognitionUnavailable,
    admissionFailure
};

enum class BookReadingEndReason { sourceWindowResized, readingAreaUnavailable };

// The title and message of a notice.
struct BookReadingNotice {
    QString title;
    QString message;
    bool operator==(const BookReadingNotice&) const = default;
};

// The feature's name in every text: "Book / Document Reading".
QString bookReadingFeatureName();
// What the player's notice says when a session suspends or fails to start.
BookReadingNotice notice(BookReadingSuspensionReason reason);
BookReadingNotice notice(BookReadingStartupFailure failure);

class BookReadingPhase {
public:
    enum class Kind {
        suspended,
        failedToStart,
        ended,
        idle,
        recognizing,
        admitting,
        reading,
        transitioning,
        recapturing,
        paused,
        stopped
    };

    // The phases without a payload; the three others are made by the functions below.
    constexpr BookReadingPhase(Kind kind = Kind::idle) : m_kind(kind) {}
    static BookReadingPhase suspended(BookReadingSuspensionReason reason)
    {
        return {Kind::suspended, reason};
    }
    static BookReadingPhase failedToStart(BookReadingStartupFailure failure)
    {
        return {Kind::failedToStart, failure};
    }
    static BookReadingPhase ended(BookReadingEndReason reason) { return {Kind::ended, reason}; }

    Kind kind() const { return m_kind; }
    std::optional<BookReadingSuspensionReason> suspensionReason() const
    {
        return payload<BookReadingSuspensionReason>();
    }
    std::optional<BookReadingStartupFailure> startupFailure() const
    {
        return payload<BookReadingStartupFailure>();
    }
    std::optional<BookReadingEndReason> endReason() const { return payload<BookReadingEndReason>(); }

    // Suspended, recognizing, admitting, reading, transitioning, recapturing or paused.
    bool isActive() const;
    bool isSuspended() const { return m_kind == Kind::suspended; }
    // Stopped, ended or failed to start: nothing but stop changes it again.
    bool isFinal() const;
    // The status line of the phase; none for idle, reading, stopped, ended and failed to start.
    std::optional<QString> statusText() const;

    bool operator==(const BookReadingPhase&) const = default;

private:
    using Payload = std::variant<std::monostate, BookReadingSuspensionReason, BookReadingStartupFailure,
                                 BookReadingEndReason>;
    BookReadingPhase(Kind kind, Payload payload) : m_kind(kind), m_payload(payload) {}
    template <class T> std::optional<T> payload() const
    {
        if (const T* value = std::get_if<T>(&m_payload))
            return *value;
        return std::nullopt;
    }

    Kind m_kind;
    Payload m_payload;
};

// The order recognised lines are read in; the experimental one reads clear two-column pages by column.
enum class BookReadingTextOrderMode { standard, experimentalAutomaticLayout };
template <> struct RawValues<BookReadingTextOrderMode> {
    using E = BookReadingTextOrderMode;
    static constexpr RawValueList<E, 2> names{
        {VZ_RAW_CASE(E, standard), VZ_RAW_CASE(E, experimentalAutomaticLayout)}};
};

// How many pages the book shows side by side; the raw value is also the option's label.
enum class BookReadingPageLayout { onePage, twoPages };
template <> struct RawValues<BookReadingPageLayout> {
    using E = BookReadingPageLayout;
    static constexpr RawValueList<E, 2> names{
        {{E::onePage, QLatin1StringView("One Page")}, {E::twoPages, QLatin1StringView("Two Pages")}}};
};

enum class BookPageTurnKey { downArrow, pageDown };
template <> struct RawValues<BookPageTurnKey> {
    using E = BookPageTurnKey;
    static constexpr RawValueList<E, 2> names{{VZ_RAW_CASE(E, downArrow), VZ_RAW_CASE(E, pageDown)}};
};

// The program that shows the book: its process and, on this desktop, its window class.
struct BookSourceIdentity {
    qint32 processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    bool operator==(const BookSourceIdentity&) const = default;
};

// One region text taken into playback, under the admission id the session chose.
struct BookReadingAdmission {
    QUuid id;
    QString rawOCRText;
    QString speechText;
    bool operator==(const BookReadingAdmission&) const = default;
};

enum class BookReadingAdmissionError { noUsableText, admissionRejected };

enum class BookPageTurnError {
    cancelled,
    unavailable,         // this process may not send keys to the book
    eventCreationFailed, // the key press could not be made
    notFocused           // the book window could not be brought to the keyboard focus
};

// A page-by-page reading session as the state holds it: the player and the transport read its phase, pause,
// resume and stop it, and the timeline reports the end of each region's playback. It emits phaseChanged()
// whenever it sets a phase. Main thread only.
class BookReadingSessionControlling : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual BookReadingPhase phase() const = 0;
    bool isActive() const { return phase().isActive(); }
    bool isSuspended() const { return phase().isSuspended(); }

    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // The playback of the region text admitted under this id finished, or failed.
    virtual void regionPlaybackFinished(const QUuid& admissionID) = 0;
    virtual void regionPlaybackFailed(const QUuid& admissionID) = 0;

signals:
    void phaseChanged();
};

} // namespace vz
