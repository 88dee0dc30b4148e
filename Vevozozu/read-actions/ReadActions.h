#pragma once
// The four ways of reading text from outside the application: Read Selection, Read Clipboard, Read URL
// (with its cancel) and OCR Capture in its two steps. Each captures its text, prepares it through the
// speech-text pipeline, reports in the state's status texts (and as a notice when invoked from the menu
// bar or a shortcut), loads the Draft Reader where it should, and hands the read to read start.
// Main thread only; made with make_shared, since its tasks and handlers hold it weakly.

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"

#include "platform/async/OwnedTasks.h"

#include <QPointer>
#include <memory>

namespace vz {

class AppState;
struct AppStateServices;
class DraftReader;
class MenuBarActionFeedbackPresenting;
class OCRCapturing;
struct OCRSelectionRegion;
class PermissionGuidancePresenting;
class PrivacyAccess;
class ReadURLArticleLoading;
class SelectionCapturing;

class ReadActions : public std::enable_shared_from_this<ReadActions> {
public:
    struct Dependencies {
        std::shared_ptr<ReadNowStarting> readStart;
        // The application's one pipeline, which outlives these actions: each text is prepared here and
        // read start reads it as it is.
        SpeechTextPipeline& speechText;
        // Required: construction stops on an empty one. Read Clipboard reads the clipboard through the
        // capture; OCR Capture explains its permission through the guidance. Where the desktop lacks the
        // article parser, the loader is the state's stand-in and Read URL reports it.
        std::shared_ptr<SelectionCapturing> selectionCapture;
        std::shared_ptr<PermissionGuidancePresenting> permissionGuidance;
        std::shared_ptr<PrivacyAccess> privacyAccess;
        std::shared_ptr<MenuBarActionFeedbackPresenting> notices;
        std::shared_ptr<ReadURLArticleLoading> articleLoader;
        std::shared_ptr<OCRCapturing> ocr;

        // The collaborators above from the services a composition installed in the state.
        static Dependencies fromServices(const AppStateServices& services,
                                         std::shared_ptr<ReadNowStarting> readStart,
                                         SpeechTextPipeline& speechText);
    };

    ReadActions(AppState& state, Dependencies dependencies);

    Task<void> readSelection(QString trigger, bool menuBarAfterSourceRestore, ReadActionOrigin origin);
    Task<void> readClipboard(ReadActionOrigin origin);
    Task<void> readURL(QString address);
    // False while the request's read is being admitted: it can no longer be cancelled.
    bool cancelReadURL();
    Task<void> startOCRCapture(ReadActionOrigin origin);
    Task<void> readOCRRegion(OCRSelectionRegion region);
    // The region prompt; a dragged region is read in a task of its own.
    void beginOCRCapturePrompt();
    // Runs one of the actions above as a task of these actions' own, which ends when they go: for
    // callers that do not wait (a menu item, a shortcut).
    void start(Task<void> action) { m_tasks.spawn(std::move(action)); }

    void reportSelectionCaptureFailure(const SelectionCaptureError& error, const QString& actionName,
                                       bool menuBarAfterSourceRestore, ReadActionOrigin origin);
    static QString accessibilityRequiredMessage(const QString& actionName);

    // The editor shows the text under the title as unsaved imported text, detached from any saved draft.
    static void handOffToDraftReader(DraftReader& draft, const QString& text, const QString& title);
    static bool isInteractive(ReadActionOrigin origin);

    SpeechTextPipeline& pipeline() { return d.speechText; }
    ReadActionTiming& timing() { return m_timing; }

    // The Read URL load in progress, and whether it can still be cancelled.
    const std::optional<QUuid>& readURLRequestID() const { return m_readURLRequestID; }
    bool readURLRequestCanCancel() const { return m_readURLRequestCanCancel; }
    // What the OCR capture keeps between its prompt and the read of the dragged region.
    const std::optional<ReaderHelperSourceApplication>& pendingOCRSourceApplication() const
    {
        return m_pendingOCRSourceApplication;
    }
    ReadActionOrigin pendingOCRFeedbackOrigin() const { return m_pendingOCRFeedbackOrigin; }

private:
    void presentNotice(ReadActionOrigin origin, const QString& title);
    void clearOCRStash();
    void refreshAccessibilityPermission();
    // Clears the pending start unless the read waits for the user's choice.
    void applyTimingRule(ReadNowPlaybackAdmission admission);
    ReadAdmissionGate readURLGate(const QUuid& requestID);

    QPointer<AppState> m_state;
    Dependencies d;
    ReadActionTiming m_timing;
    TaskHandle<> m_ocrRead;
    std::optional<QUuid> m_readURLRequestID;
    bool m_readURLRequestCanCancel = false;
    std::optional<ReaderHelperSourceApplication> m_pendingOCRSourceApplication;
    ReadActionOrigin m_pendingOCRFeedbackOrigin = ReadActionOrigin::currentWindow;
    OwnedTasks m_tasks; // last: the actions' tasks end before anything they use
};

std::optional<ReadSourceContext>
readSourceContext(const std::optional<ReaderHelperSourceApplication>& application);

} // namespace vz
