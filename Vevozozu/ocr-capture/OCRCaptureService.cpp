/*
 * Turns a screen rectangle into text in steps that each pass on a value or an error: check access
 * and size, get the pixels, recognise them on a worker lane, sort the lines, join and trim them.
 * The pixels come from the still the user selected on when the selector holds one for that
 * display, otherwise from a new screenshot. The steps that wait are coroutines, so the calling
 * thread is not blocked while the capturer or the recogniser works. The first error ends the chain
 * and reaches the caller as an OCRCaptureError.
 */
#include "Vevozozu/ocr-capture/OCRCaptureService.h"

#include "Vevozozu/ocr-capture/OCRRegionSelector.h"
#include "platform/async/Awaitables.h"
#include "platform/log/Log.h"

#include <cmath>

namespace vz {

// The capturer, selector and window capturer are borrowed and must outlive the service; the
// recogniser is shared.
OCRCaptureService::OCRCaptureService(ScreenCapturer& capturer, std::shared_ptr<TextRecognizer> recognizer,
                                     bool runsInVirtualMachine, OCRRegionSelector* selector,
                                     WindowCapturer* windowCapturer)
    : m_capturer(capturer), m_recognizer(std::move(recognizer)), m_runsInVirtualMachine(runsInVirtualMachine),
      m_selector(selector), m_windowCapturer(windowCapturer),
      m_lane(std::make_unique<SerialLane>(QStringLiteral("ocr-recognition")))
{
}

OCRCaptureService::~OCRCaptureService() = default;

void OCRCaptureService::selectRegion(OCRSelectionPrompt prompt,
                                     std::function<void(OCRSelectionRegion)> onSelect,
                                     std::function<void()> onCancel)
{
    // Without a selector the request counts as cancelled, so the caller still hears back.
    if (!m_selector) {
        if (onCancel)
            onCancel();
        return;
    }
    m_selector->selectRegion(prompt, std::move(onSelect), std::move(onCancel));
}

Task<Result<QString, OCRCaptureError>> OCRCaptureService::recognizeText(OCRSelectionRegion region)
{
    using Kind = OCRCaptureError::Kind;
    if (!m_capturer.hasScreenRecordingAccess())
        co_return fail(OCRCaptureError(Kind::permissionRequired));
    const auto bounds = m_capturer.displayBounds(region.displayID);
    // A drag up or to the left can give negative sizes, which normalized() turns round. On a
    // display at (1920, 0), a drag from (300, 200) to (100, 150) becomes 200 × 50 at (100, 150),
    // which is (2020, 150) globally.
    const QRectF local = region.localRect.normalized();
    const QPointF origin = bounds ? bounds->topLeft() : QPointF();
    const QRectF global(local.topLeft() + origin, local.size());
    if (global.width() < minimumRegionSide || global.height() < minimumRegionSide)
        co_return fail(OCRCaptureError(Kind::invalidRegion));
    // Where the selection was made over a picture of the desktop, the region is read from that picture.
    if (const auto still = m_selector ? m_selector->takeSelectedStill(region.displayID) : std::nullopt) {
        // A failed cut ends in captureFailed and does not fall back to a new screenshot.
        auto part = cutFromPicture(still->image, still->screenGeometry, global);
        if (!part)
            co_return fail(OCRCaptureError(Kind::captureFailed));
        auto text = co_await recognizeImageText(std::move(*part));
        co_return trimmedText(std::move(text));
    }
    auto image = co_await captureScreenImage(global);
    if (!image.ok())
        co_return fail(image.error());
    auto text = co_await recognizeImageText(std::move(image).value());
    co_return trimmedText(std::move(text));
}

Task<Result<QImage, OCRCaptureError>> OCRCaptureService::captureScreenImage(QRectF globalRect)
{
    if (!m_capturer.canCaptureScreen())
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::unsupportedOS));
    // The coroutine sleeps until the capturer's callback resumes it through done.
    auto start = [this, globalRect](vz::Completion<std::optional<QImage>> done) {
        m_capturer.captureRect(globalRect,
                               [done](std::optional<QImage> captured) { done.resume(std::move(captured)); });
    };
    auto image = co_await withCompletion<std::optional<QImage>>(std::move(start));
    // The capturer can report failure in two ways, no image or a null one, and both end here.
    if (!image || image->isNull())
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::captureFailed));
    co_return std::move(*image);
}

Task<Result<QString, OCRCaptureError>> OCRCaptureService::recognizeImageText(QImage image)
{
    // Recognition time and memory grow with the pixels: a 4000 × 40000 image would run for minutes.
    if (qint64(image.width()) * image.height() > TextRecognizer::maximumPixels)
        co_return fail(OCRCaptureError::imageTooLarge(image.size()));
    // A named job: GCC 12 destroys a capturing lambda that is a temporary of a co_await expression twice.
    auto job = [recognizer = m_recognizer, image = std::move(image)] {
        return recognizer->recognizeLines(image);
    };
    auto lines = co_await m_lane->run(std::move(job));
    if (!lines.ok())
        co_return fail(recognitionFailure(lines.error()));
    co_return joinedText(inReadingOrder(std::move(lines).value()));
}

// The domain, code and virtual machine flag go to the log only; the caller gets just the
// description.
OCRCaptureError OCRCaptureService::recognitionFailure(const TextRecognitionError& error) const
{
    logError(logCategory("capture.ocr"), u"text recognition failed",
             {{"domain", error.domain},
              {"code", qint64(error.code)},
              {"virtualMachine", m_runsInVirtualMachine},
              {"description", error.description}});
    return OCRCaptureError::recognitionFailed(error.description);
}

std::vector<RecognizedTextObservation>
OCRCaptureService::inReadingOrder(std::vector<RecognizedTextObservation> lines)
{
    // One line where the boxes share at least half the height of the lower one: a share of the image
    // would join the close lines of a large capture (a terminal's 17 px in 880 px is under 2 %).
    const auto comesFirst = [](const RecognizedTextObservation& a, const RecognizedTextObservation& b) {
        const QRectF &boxA = a.boundingBox, &boxB = b.boundingBox; // bottom-left origin: the top is bottom()
        // Negative when the boxes lie apart. Boxes spanning 0.80–0.84 and 0.81–0.85 share 0.03,
        // over half of 0.04, so the left one comes first; 0.75–0.79 against 0.80–0.84 gives -0.01,
        // so the higher one does.
        const double shared = std::min(boxA.bottom(), boxB.bottom()) - std::max(boxA.top(), boxB.top());
        if (shared < 0.5 * std::min(boxA.height(), boxB.height()))
            return boxA.bottom() > boxB.bottom();
        return boxA.left() < boxB.left();
    };
    // An insertion sort: stable, and sound for a comparison that is not transitive across near lines.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Three staggered boxes can each beat the next in a circle, which std::sort must not be
        // given; this loop ends regardless, since j only falls.
        for (std::size_t j = i; j > 0 && comesFirst(lines[j], lines[j - 1]); --j)
            std::swap(lines[j], lines[j - 1]);
    }
    return lines;
}

Result<QString, OCRCaptureError> OCRCaptureService::trimmedText(Result<QString, OCRCaptureError> text)
{
    // An earlier error passes through unchanged, so noRecognizedText is reported only for a
    // recognition that succeeded.
    if (!text.ok())
        return text;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return fail(OCRCaptureError(OCRCaptureError::Kind::noRecognizedText));
    return trimmed;
}

Result<QString, OCRCaptureError>
OCRCaptureService::joinedText(const std::vector<RecognizedTextObservation>& lines)
{
    QStringList strings;
    for (const auto& line : lines) {
        if (line.candidates.isEmpty())
            continue;
        // Only the first candidate counts: if it is blank, the line is dropped even when others
        // follow. First candidates "Total ", "  " and "42" give "Total" and "42" on two lines.
        const QString text = line.candidates.first().trimmed();
        if (!text.isEmpty())
            strings.append(text);
    }
    if (strings.isEmpty())
        return fail(OCRCaptureError(OCRCaptureError::Kind::noRecognizedText));
    return strings.join(u'\n');
}

} // namespace vz
