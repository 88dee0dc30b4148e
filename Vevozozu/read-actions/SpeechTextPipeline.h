#pragma once
// The application state's speech-text pipeline: every text about to be read is made engine-safe; text
// captured from another program then passes that program's Reader Helper rules; normalisation follows
// when switched on. It records the latest run in the state, logs one representation line per phase under
// "speech-text-pipeline", and holds Read Selection's entry. The playback core makes the one the
// application's readers share; each read's text passes it once, at the reader that took the text.

#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"

#include "platform/async/Lifetime.h"
#include "platform/async/Task.h"

#include <QPointer>
#include <functional>

namespace vz {

class AppIdentityDiagnosing;
class AppState;
struct AppStateServices;
class ReaderHelperEngine;
class SelectionCapturing;
class SourceApplicationResolving;
class SpeechTextNormalizer;

class SpeechTextPipeline {
public:
    // The language of the selected voice for normalisation: the Kokoro voice's language code when the
    // built-in engine is selected, none otherwise.
    using LanguageCodeProvider = std::function<std::optional<QString>(const AppState&)>;
    // Whether the desktop lets this process read other programs' accessibility tree. Linux has no
    // per-process grant; the default answers true.
    using TrustCheck = std::function<bool(bool prompt)>;

    static inline const QString selectionCapturedStatus =
        QStringLiteral("Captured selected text from another app.");
    static inline const QString ocrCapturedStatus =
        QStringLiteral("Captured OCR text from the selected region.");

    struct Dependencies {
        // Read Selection's capture and the program it reads from; this program itself is never one.
        // Required: construction stops on an empty one.
        std::shared_ptr<SelectionCapturing> selectionCapture;
        std::shared_ptr<SourceApplicationResolving> sourceApplications;
        std::shared_ptr<AppIdentityDiagnosing> appIdentity;
        std::shared_ptr<PermissionGuidancePresenting> permissionGuidance;
        // None: the pipeline makes its own on first use.
        std::shared_ptr<SpeechTextNormalizer> normalizer;
        std::shared_ptr<ReaderHelperEngine> readerHelperEngine;
        LanguageCodeProvider languageCode = VoiceSelection::selectedVoiceLanguageCode;
        TrustCheck isTrusted;

        // The collaborators above from the services a composition installed in the state, trusting as
        // its privacy access says.
        static Dependencies fromServices(const AppStateServices& services);
    };

    // Without dependencies it serves the engine-safe passes; it captures nothing.
    explicit SpeechTextPipeline(AppState& state);
    SpeechTextPipeline(AppState& state, Dependencies dependencies);

    ReaderHelperProcessingResult
    prepareReaderHelperSpeechText(const QString& capturedText,
                                  const std::optional<ReaderHelperSourceApplication>& source);
    QString prepareNormalizedSpeechText(const QString& text, const QString& sourceLabel);
    // The same, its passes over the text on the stores' lane (on the loop's next turn without one): a
    // text of millions of characters held the loop for a long turn. The state learns of the run when the
    // text comes back. Throws CancellationError when the pipeline went meanwhile.
    Task<QString> prepareNormalizedSpeechTextOffTheLoop(QString text, QString sourceLabel);
    // The same for the text `clean` makes (a page's listening cleanup), made in the same job on the lane,
    // so that no read asked for meanwhile passes it: that text, and its speech text (empty, and nothing
    // recorded, when the cleaned text is).
    struct CleanedSpeechText {
        QString cleaned;
        QString speech;
    };
    Task<CleanedSpeechText> prepareCleanedSpeechTextOffTheLoop(std::function<QString()> clean,
                                                               QString sourceLabel);
    Result<ReaderHelperProcessingResult, SelectionCaptureError>
    captureSelectedTextForSpeech(bool promptForPermission, bool menuBarAfterSourceRestore);
    std::optional<ReaderHelperSourceApplication> resolveReaderHelperSourceApplication();
    // The window that was in front when our popover opened: the popover's next selection read, made while
    // our own windows are in front, names that window's program (as a read from a shortcut names the
    // program in front). Any other capture forgets it.
    void rememberSourceWindow(quint64 windowId) { m_popoverSourceWindow = windowId; }
    ReaderHelperConfiguration currentReaderHelperConfiguration() const;
    void recordReaderHelperRun(const ReaderHelperProcessingResult& result);
    QString captureStatusText(const QString& status, const ReaderHelperProcessingResult& result) const;

private:
    struct NormalizationPasses {
        QString engineSafe;
        std::optional<QString> normalized; // when normalisation ran
    };
    struct CleanedPasses {
        QString cleaned;
        NormalizationPasses passes;
    };
    static NormalizationPasses normalizationPasses(const QString& text, SpeechTextNormalizer* normalizer,
                                                   const QString& languageCode);
    QString recordNormalization(const QString& text, NormalizationPasses passes, const QString& sourceLabel);
    QStringList appliedNames(const ReaderHelperProcessingResult& result) const;
    SpeechTextNormalizer& normalizer();
    const ReaderHelperEngine& engine();

    QPointer<AppState> m_state;
    Dependencies d;
    // The time the permission guidance was open, from when it showed to when it was answered, is left out
    // of the pending read action's start.
    ReadActionTiming m_timing;
    std::optional<quint64> m_popoverSourceWindow;
    // Used when the composition root installed none.
    std::shared_ptr<SpeechTextNormalizer> m_ownNormalizer;
    std::shared_ptr<ReaderHelperEngine> m_ownEngine;
    Lifetime m_lifetime;
};

} // namespace vz
