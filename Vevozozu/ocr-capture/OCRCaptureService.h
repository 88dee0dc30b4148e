#pragma once
// OCR Capture: a rectangle of the screen becomes text. The screenshot comes from the platform's capturer,
// the lines from the text recogniser (on a worker of its own, so the main thread stays free), and the
// lines are put into reading order. Region selection is the overlay's (OCRRegionSelector).
// Book pages are captured from the source program's own windows only (the window capturer), follow the
// page window when it moves, and are read in the plain line order or, experimentally, column by column.

#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "Vevozozu/app-state/services/OCRCapturing.h"
#include "Vevozozu/book-reading/BookSourceWindowGuard.h"
#include "Vevozozu/book-reading/ExperimentalBookOCRLine.h"
#include "platform/async/Threads.h"
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/screen-capture/WindowCapturer.h"
#include "platform/text-recognition/TextRecognizer.h"

#include <QImage>

#include <memory>

namespace vz {

class OCRRegionSelector;

class OCRCaptureService final : public OCRCapturing, public BookOCRRecognizing {
public:
    // Regions smaller than this either way are refused before any screenshot.
    static constexpr double minimumRegionSide = 12;

    OCRCaptureService(ScreenCapturer& capturer, std::shared_ptr<TextRecognizer> recognizer,
                      bool runsInVirtualMachine, OCRRegionSelector* selector = nullptr,
                      WindowCapturer* windowCapturer = nullptr);
    ~OCRCaptureService() override;

    void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                      std::function<void()> onCancel) override;
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region) override;
    // X11 asks no permission for a screenshot, so there is no settings page to open.
    void openScreenRecordingSettings() override {}

    Task<Result<QImage, OCRCaptureError>> captureScreenImage(QRectF globalRect);
    // The recognised lines in reading order, one per line.
    Task<Result<QString, OCRCaptureError>> recognizeImageText(QImage image);

    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region, qint32 processID,
                                                         BookReadingTextOrderMode textOrderMode,
                                                         BookSourceWindowGuard& windowGuard) override;
    Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion region, qint32 processID,
                                                   BookSourceWindowGuard& windowGuard) override;

    // Screenshots taken of a moving page window before it counts as unreadable.
    static constexpr int maximumPageScreenshots = 3;

    // Where the page of one region is now.
    struct SourceWindowState {
        CapturableDisplay display;
        std::vector<quint32> windows; // the source windows to draw
        QPointF offset;               // of the page windows since the baseline
        QRectF sourceRect;            // display-relative points: the rectangle to capture
    };
    Result<SourceWindowState, OCRCaptureError>
    sourceWindowState(const OCRSelectionRegion& region, qint32 processID, BookSourceWindowGuard& windowGuard);
    Task<Result<QImage, OCRCaptureError>>
    captureSourceWindowImage(OCRSelectionRegion region, qint32 processID, BookSourceWindowGuard& windowGuard);
    // The page text column by column where the layout allows, with one log line on its decision.
    Task<Result<QString, OCRCaptureError>> recognizeExperimentalBookText(QImage image);

    // The source's on-screen windows that touch the display (global frames).
    static std::vector<CapturableWindow> sourceWindows(const ShareableWindowContent& content,
                                                       const CapturableDisplay& display, qint64 processID);
    // Page windows relative to the origin, without nearly transparent ones, front to back when the order
    // of every large one is known (the flag).
    static std::pair<std::vector<BookSourceWindowFrame>, bool>
    pageWindowSnapshots(const std::vector<CapturableWindow>& windows, QPointF displayOrigin,
                        const std::optional<WindowStackingOrder>& order);
    // Lines as the two-column order takes them: those with a candidate, numbered by their place in the list.
    static std::vector<ExperimentalBookOCRLine>
    experimentalLines(const std::vector<RecognizedTextObservation>& lines);

    // Stable: lines neither comparison puts first keep the recogniser's order.
    static std::vector<RecognizedTextObservation>
    inReadingOrder(std::vector<RecognizedTextObservation> lines);
    // The text without white space at its ends; noRecognizedText when nothing else is left.
    static Result<QString, OCRCaptureError> trimmedText(Result<QString, OCRCaptureError> text);
    // The best strings of the lines in order, trimmed, empty ones dropped, joined by line feeds.
    static Result<QString, OCRCaptureError> joinedText(const std::vector<RecognizedTextObservation>& lines);

private:
    OCRCaptureError recognitionFailure(const TextRecognitionError& error) const;

    ScreenCapturer& m_capturer;
    std::shared_ptr<TextRecognizer> m_recognizer;
    bool m_runsInVirtualMachine;
    OCRRegionSelector* m_selector;
    WindowCapturer* m_windowCapturer;
    // One recognition at a time, off the main thread.
    std::unique_ptr<SerialLane> m_lane;
};

} // namespace vz
