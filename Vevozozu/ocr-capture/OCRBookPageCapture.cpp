// Book page capture: the page region from the source program's own windows, following the page window
// when it moves, checked by the reading session's window guard, and its text in the plain or the
// experimental two-column order.
#include "Vevozozu/book-reading/BookTwoColumnLayoutAnalyzer.h"
#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "platform/async/Awaitables.h"
#include "platform/log/Log.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

using Kind = OCRCaptureError::Kind;

bool within(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

int pixels(double points, double scale)
{
    return std::max(1, int(std::round(points * scale)));
}

const CapturableDisplay* displayWithID(const ShareableWindowContent& content, quint32 displayID)
{
    const auto found = std::find_if(content.displays.begin(), content.displays.end(),
                                    [&](const auto& d) { return d.displayID == displayID; });
    return found == content.displays.end() ? nullptr : &*found;
}

} // namespace

std::vector<CapturableWindow> OCRCaptureService::sourceWindows(const ShareableWindowContent& content,
                                                               const CapturableDisplay& display,
                                                               qint64 processID)
{
    std::vector<CapturableWindow> windows;
    for (const auto& window : content.windows)
        if (window.processID == processID && window.onScreen && window.frame.intersects(display.bounds))
            windows.push_back(window);
    return windows;
}

std::pair<std::vector<BookSourceWindowFrame>, bool>
OCRCaptureService::pageWindowSnapshots(const std::vector<CapturableWindow>& windows, QPointF displayOrigin,
                                       const std::optional<WindowStackingOrder>& order)
{
    std::vector<BookSourceWindowSnapshot> snapshots;
    for (const auto& window : windows)
        snapshots.push_back({window.windowID, window.frame, window.layer});
    auto frames = BookSourceWindowGuard::pageWindowFrames(snapshots, displayOrigin);
    if (!order)
        return {frames, false};
    // A nearly invisible overlay neither shows the page nor covers it.
    std::erase_if(frames, [&](const auto& f) { return order->transparent.contains(f.windowID); });
    const bool everyLargeOneListed = std::all_of(frames.begin(), frames.end(), [&](const auto& f) {
        return f.frame.width() < BookSourceWindowGuard::largeWindowSide ||
               f.frame.height() < BookSourceWindowGuard::largeWindowSide ||
               order->positions.contains(f.windowID);
    });
    if (!everyLargeOneListed)
        return {frames, false};
    return {BookSourceWindowGuard::sortedFrontToBack(std::move(frames), order->positions), true};
}

Result<OCRCaptureService::SourceWindowState, OCRCaptureError>
OCRCaptureService::sourceWindowState(const OCRSelectionRegion& region, qint32 processID,
                                     BookSourceWindowGuard& windowGuard)
{
    const auto content = m_windowCapturer->shareableContent();
    if (!content)
        return fail(OCRCaptureError(Kind::captureFailed));
    const CapturableDisplay* display = displayWithID(*content, region.displayID);
    if (!display)
        return fail(OCRCaptureError(Kind::sourceWindowUnavailable));
    const auto windows = sourceWindows(*content, *display, processID);
    if (windows.empty())
        return fail(OCRCaptureError(Kind::sourceWindowUnavailable));
    const auto [frames, orderKnown] =
        pageWindowSnapshots(windows, display->bounds.topLeft(), m_windowCapturer->frontToBackOrder());
    const auto offset = windowGuard.check(region, frames, orderKnown);
    if (!offset.ok())
        return fail(offset.error());

    SourceWindowState state{*display, {}, *offset, region.localRect.normalized().translated(*offset)};
    if (!within(state.sourceRect, QRectF(QPointF(), display->bounds.size())))
        return fail(OCRCaptureError(Kind::readingAreaOffDisplay));
    const auto baseline = windowGuard.baselineWindowIDs(region);
    for (const auto& window : windows)
        if (baseline && baseline->contains(window.windowID))
            state.windows.push_back(window.windowID);
    if (state.windows.empty())
        for (const auto& window : windows)
            state.windows.push_back(window.windowID);
    return state;
}

Task<Result<QImage, OCRCaptureError>>
OCRCaptureService::captureSourceWindowImage(OCRSelectionRegion region, qint32 processID,
                                            BookSourceWindowGuard& windowGuard)
{
    if (!m_windowCapturer || !m_windowCapturer->canCaptureWindows())
        co_return fail(OCRCaptureError(Kind::unsupportedOS));
    for (int attempt = 0; attempt < maximumPageScreenshots; ++attempt) {
        const auto before = sourceWindowState(region, processID, windowGuard);
        if (!before.ok())
            co_return fail(before.error());
        const SourceWindowState& a = *before;
        const QSize size(pixels(a.sourceRect.width(), a.display.scale),
                         pixels(a.sourceRect.height(), a.display.scale));
        auto start = [this, &a, size](vz::Completion<std::optional<QImage>> done) {
            m_windowCapturer->captureWindows(
                a.display, a.windows, a.sourceRect, size,
                [done](std::optional<QImage> image) { done.resume(std::move(image)); });
        };
        auto image = co_await withCompletion<std::optional<QImage>>(std::move(start));
        if (!image || image->isNull())
            co_return fail(OCRCaptureError(Kind::captureFailed));
        const auto after = sourceWindowState(region, processID, windowGuard);
        if (!after.ok())
            co_return fail(after.error());
        // The page stood still while it was taken.
        if (std::abs(after->offset.x() - a.offset.x()) <= BookSourceWindowGuard::tolerance &&
            std::abs(after->offset.y() - a.offset.y()) <= BookSourceWindowGuard::tolerance)
            co_return std::move(*image);
    }
    co_return fail(OCRCaptureError(Kind::captureFailed));
}

Task<Result<QString, OCRCaptureError>>
OCRCaptureService::recognizeText(OCRSelectionRegion region, qint32 processID,
                                 BookReadingTextOrderMode textOrderMode, BookSourceWindowGuard& windowGuard)
{
    if (!m_capturer.hasScreenRecordingAccess())
        co_return fail(OCRCaptureError(Kind::permissionRequired));
    const QRectF local = region.localRect.normalized();
    if (local.width() < minimumRegionSide || local.height() < minimumRegionSide)
        co_return fail(OCRCaptureError(Kind::invalidRegion));
    auto image = co_await captureSourceWindowImage(region, processID, windowGuard);
    if (!image.ok())
        co_return fail(image.error());
    Result<QString, OCRCaptureError> text = fail(OCRCaptureError(Kind::noRecognizedText));
    if (textOrderMode == BookReadingTextOrderMode::experimentalAutomaticLayout)
        text = co_await recognizeExperimentalBookText(std::move(image).value());
    else
        text = co_await recognizeImageText(std::move(image).value());
    co_return trimmedText(std::move(text));
}

Task<Status<OCRCaptureError>> OCRCaptureService::verifyPageWindow(OCRSelectionRegion region, qint32 processID,
                                                                  BookSourceWindowGuard& windowGuard)
{
    // Where nothing can be looked at, nothing is held against the reading.
    if (!m_windowCapturer || !m_windowCapturer->canCaptureWindows())
        co_return Unit{};
    const auto content = m_windowCapturer->shareableContent();
    if (!content)
        co_return Unit{};
    const CapturableDisplay* display = displayWithID(*content, region.displayID);
    if (!display)
        co_return Unit{};
    const auto windows = sourceWindows(*content, *display, processID);
    if (windows.empty())
        co_return Unit{};
    const auto order = m_windowCapturer->frontToBackOrder();
    const auto [frames, orderKnown] = pageWindowSnapshots(windows, display->bounds.topLeft(), order);
    if (const auto checked = windowGuard.check(region, frames, orderKnown); !checked.ok())
        co_return fail(checked.error());

    std::vector<CapturableWindow> everywhere;
    for (const auto& window : content->windows)
        if (window.processID == processID && window.onScreen && window.layer == 0)
            everywhere.push_back(window);
    const auto [global, globalOrderKnown] = pageWindowSnapshots(everywhere, QPointF(), order);
    co_return windowGuard.verifyPageWindowInFront(region, global, globalOrderKnown);
}

std::vector<ExperimentalBookOCRLine>
OCRCaptureService::experimentalLines(const std::vector<RecognizedTextObservation>& lines)
{
    std::vector<ExperimentalBookOCRLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].candidates.isEmpty())
            out.push_back({lines[i].candidates.first(), lines[i].boundingBox, int(i)});
    return out;
}

Task<Result<QString, OCRCaptureError>> OCRCaptureService::recognizeExperimentalBookText(QImage image)
{
    struct Outcome {
        std::optional<TextRecognitionError> failure;
        BookTwoColumnLayoutAnalyzer::OrderedTextResult ordered{{}, QStringLiteral("baseline_unknown"), 0};
        qint64 characterBoxes = 0;
    };
    QElapsedTimer elapsed;
    elapsed.start();
    // The whole recognition runs on the recognition lane; the recogniser is called one call at a time.
    auto job = [recognizer = m_recognizer, image = std::move(image)] {
        Outcome out;
        auto observations = recognizer->recognizeLines(image);
        if (!observations.ok()) {
            out.failure = observations.error();
            return out;
        }
        const auto lines = experimentalLines(*observations);
        if (orderedOCRLineTexts(lines).isEmpty())
            return out;
        std::optional<BookTwoColumnLayoutAnalyzer::Analysis> analysis;
        // A detector failure is not the page's failure: the plain order still reads it.
        if (auto boxes = recognizer->detectCharacterBoxes(image); boxes.ok()) {
            out.characterBoxes = qint64(boxes->size());
            analysis = BookTwoColumnLayoutAnalyzer::analyze(*boxes);
        }
        const auto readColumn = [&](const QRectF& roi) -> std::optional<QString> {
            auto column = recognizer->recognizeLines(image, roi);
            if (!column.ok())
                return std::nullopt;
            return orderedOCRLineTexts(experimentalLines(*column));
        };
        out.ordered = BookTwoColumnLayoutAnalyzer::orderedText(lines, analysis, readColumn);
        return out;
    };
    const Outcome outcome = co_await m_lane->run(std::move(job));
    logDebug(logCategory("capture.book-ocr-layout"), u"experimental book OCR",
             {{"decision", outcome.ordered.decision},
              {"characterBoxes", outcome.characterBoxes},
              {"roiRequests", qint64(outcome.ordered.roiRequestCount)},
              {"elapsedMs", qint64(elapsed.elapsed())}});
    if (outcome.failure)
        co_return fail(recognitionFailure(*outcome.failure));
    if (outcome.ordered.text.isEmpty())
        co_return fail(OCRCaptureError(Kind::noRecognizedText));
    co_return outcome.ordered.text;
}

} // namespace vz
