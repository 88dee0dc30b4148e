#pragma once
// Records of text capture and the read actions that the state holds: the Read URL sheet's state, where a
// read action's feedback goes, the permission states as last checked, the owner of a read-action timing
// and a sentence step waiting for its session.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <variant>

namespace vz {

// `rootUser`: this process runs as root, where the web engine's sandbox cannot run, and pages are never
// loaded without it.
enum class ReadURLArticleFailure {
    invalidURL,
    insecureURL,
    credentialsInURL, // a user name or password in the address: never sent anywhere
    navigationFailed, // for any reason but the three below
    certificateRejected,
    connectionRefused,
    hostNotFound,
    extractionFailed,
    timedOut,
    cancelled,
    rootUser,
    notAWebPage, // the address serves a file to download (a PDF, an archive), not a page
    pageTooLarge // the page went past what it may take (memory, elements) while loading or extracting
};

// An article loaded for Read URL. `sourceURL` is the address that was asked for, not where redirects led;
// `text` is never blank and is kept exactly as extracted.
struct ReadURLArticle {
    QUrl sourceURL;
    QString title;
    QString siteName;
    QString text;
    bool operator==(const ReadURLArticle&) const = default;
};

// Equal by case and payload.
struct ReadURLFeedback {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct StartingPlayback {
        bool operator==(const StartingPlayback&) const = default;
    };
    struct PlaybackNotAdmitted {
        bool operator==(const PlaybackNotAdmitted&) const = default;
    };
    struct Success {
        QString title;
        bool operator==(const Success&) const = default;
    };
    struct Failure {
        ReadURLArticleFailure failure = ReadURLArticleFailure::invalidURL;
        bool operator==(const Failure&) const = default;
    };

    std::variant<Idle, Loading, StartingPlayback, PlaybackNotAdmitted, Success, Failure> state;

    static ReadURLFeedback idle() { return {Idle{}}; }
    static ReadURLFeedback loading() { return {Loading{}}; }
    static ReadURLFeedback startingPlayback() { return {StartingPlayback{}}; }
    static ReadURLFeedback playbackNotAdmitted() { return {PlaybackNotAdmitted{}}; }
    static ReadURLFeedback success(QString title) { return {Success{std::move(title)}}; }
    static ReadURLFeedback failure(ReadURLArticleFailure failure) { return {Failure{failure}}; }

    bool operator==(const ReadURLFeedback&) const = default;
};

enum class ReadActionOrigin { menuBar, globalShortcut, closedAppShortcut, currentWindow, background };

// The notice of a read action that failed while no window of the application was in front.
struct MenuBarActionFeedback {
    enum class Kind { readAction, bookReadingSuspension };
    QString title;
    QString message;
    Kind kind = Kind::readAction;
    bool operator==(const MenuBarActionFeedback&) const = default;
};

enum class AccessibilityPermissionState { granted, notGranted };

// Why Read Selection got no text. Equal by kind, and for unknown by message too.
struct SelectionCaptureError {
    enum class Kind {
        permissionRequired,
        noFocusedElement,
        unsupportedSelection,
        emptySelection,
        clipboardFallbackUnavailable,
        // Nothing reached the text: no accessible selection, no primary selection, and no copy keystroke
        // reaches the program (a Wayland session).
        selectionNotShared,
        messagingFailed,
        unknown
    };
    Kind kind = Kind::unknown;
    QString unknownMessage; // only for unknown

    static SelectionCaptureError of(Kind kind) { return {kind, {}}; }
    static SelectionCaptureError unknown(QString message) { return {Kind::unknown, std::move(message)}; }

    // "permission-required", "no-focused-element", ... as the capture log prints it.
    QString logName() const;
    // The sentence shown to the user.
    QString message() const;

    bool operator==(const SelectionCaptureError& other) const
    {
        return kind == other.kind && (kind != Kind::unknown || unknownMessage == other.unknownMessage);
    }
};
enum class ScreenRecordingPermissionState { granted, notGranted };

struct ReadActionTimingOwner {
    QUuid token;
    std::optional<QDateTime> startedAt;
    std::optional<QUuid> itemID;
    std::optional<QUuid> playbackAttemptID;
    bool timesFromPlay = false;
    bool scheduledAudioBeforeStart = false;
    bool operator==(const ReadActionTimingOwner&) const = default;
};

struct PendingSentenceStepTarget {
    QUuid itemID;
    ReadNowPlaybackLocation location;
    double elapsedSeconds = 0;
    QUuid seekHandoffID;
    bool sessionStarted = false;
    bool operator==(const PendingSentenceStepTarget&) const = default;
};

} // namespace vz
