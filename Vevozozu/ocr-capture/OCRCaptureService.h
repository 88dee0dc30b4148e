#pragma once
// OCR Capture: a rectangle of the screen becomes text. The screenshot comes from the platform's capturer,
// the lines from the text recogniser (on a worker of its own, so the main thread stays free), and the
// lines are put into reading order. Region selection is the overlay's (OCRRegionSelector).

#include "Vevozozu/app-state/services/LaterServices.h"
#include "platform/async/Threads.h"
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/text-recognition/TextRecognizer.h"

#include <QImage>

#include <memory>

namespace vz {

class OCRRegionSelector;

class OCRCaptureService final : public OCRCapturing {
public:
    // Regions smaller than this either way are refused before any screenshot.
    static constexpr double minimumRegionSide = 12;
    // Lines whose top edges lie closer than this (a share of the image height) are one line.
    static constexpr double sameLineTolerance = 0.02;

    OCRCaptureService(ScreenCapturer& capturer, std::shared_ptr<TextRecognizer> recognizer,
                      bool runsInVirtualMachine, OCRRegionSelector* selector = nullptr);
    ~OCRCaptureService() override;

    void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                      std::function<void()> onCancel) override;
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region) override;
    // X11 asks no permission for a screenshot, so there is no settings page to open.
    void openScreenRecordingSettings() override {}

    Task<Result<QImage, OCRCaptureError>> captureScreenImage(QRectF globalRect);
    // The recognised lines in reading order, one per line.
    Task<Result<QString, OCRCaptureError>> recognizeImageText(QImage image);

    // Stable: lines neither comparison puts first keep the recogniser's order.
    static std::vector<RecognizedTextObservation>
    inReadingOrder(std::vector<RecognizedTextObservation> lines);
    // The best strings of the lines in order, trimmed, empty ones dropped, joined by line feeds.
    static Result<QString, OCRCaptureError> joinedText(const std::vector<RecognizedTextObservation>& lines);

private:
    ScreenCapturer& m_capturer;
    std::shared_ptr<TextRecognizer> m_recognizer;
    bool m_runsInVirtualMachine;
    OCRRegionSelector* m_selector;
    // One recognition at a time, off the main thread.
    std::unique_ptr<SerialLane> m_lane;
};

} // namespace vz
