#pragma once
// In-memory stand-ins for the screen and the recogniser, shared by the capture tests.

#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/text-recognition/TextRecognizer.h"

#include <QColor>

#include <map>
#include <utility>
#include <vector>

namespace vz::test {

struct FakeCapturer final : ScreenCapturer {
    bool access = true, capturable = true, returnsImage = true;
    // As the desktop portal: every capture pictures the whole desktop.
    bool wholeDesktop = false;
    // Holds the answers back until answerPending(), as a portal's dialog would.
    bool answersLater = false;
    QColor fill = Qt::white;
    std::map<quint32, QRectF> displays{{1, QRectF(0, 0, 1440, 900)}, {2, QRectF(-1440, 0, 1440, 900)}};
    std::vector<QRectF> captured;
    std::vector<std::function<void()>> pending;
    bool hasScreenRecordingAccess() const override { return access; }
    bool canCaptureScreen() const override { return capturable; }
    std::optional<QRectF> displayBounds(quint32 id) const override
    {
        auto it = displays.find(id);
        return it == displays.end() ? std::nullopt : std::optional(it->second);
    }
    void captureRect(const QRectF& rect, std::function<void(std::optional<QImage>)> done) override
    {
        captured.push_back(rect);
        std::optional<QImage> image;
        if (returnsImage) {
            image = QImage(rect.size().toSize(), QImage::Format_RGB32);
            image->fill(fill);
        }
        if (answersLater)
            return pending.push_back([done = std::move(done), image] { done(image); });
        done(image);
    }
    bool picturesWholeDesktop() const override { return wholeDesktop; }
    void answerPending()
    {
        for (auto& answer : std::exchange(pending, {}))
            answer();
    }
};

// Called from the recognition lane; the test reads what it recorded once the call has returned.
struct FakeRecognizer final : TextRecognizer {
    std::optional<TextRecognitionError> error;
    std::vector<RecognizedTextObservation> lines{
        {QRectF(0.1, 0.5, 0.8, 0.1), {QStringLiteral("  Hello there ")}}};
    // The answers for regions of interest, in the order they are asked for.
    std::vector<Result<std::vector<RecognizedTextObservation>, TextRecognitionError>> regionAnswers;
    std::vector<QRectF> regionsAsked;
    std::optional<TextRecognitionError> boxesError;
    std::vector<QRectF> boxes;

    Result<std::vector<RecognizedTextObservation>, TextRecognitionError>
    recognizeLines(const QImage&, std::optional<QRectF> regionOfInterest) override
    {
        if (regionOfInterest) {
            regionsAsked.push_back(*regionOfInterest);
            return regionAnswers.at(regionsAsked.size() - 1);
        }
        if (error)
            return fail(*error);
        return lines;
    }
    Result<std::vector<QRectF>, TextRecognitionError> detectCharacterBoxes(const QImage&) override
    {
        if (boxesError)
            return fail(*boxesError);
        return boxes;
    }
};

} // namespace vz::test
