#pragma once
// Text recognition of an image: the recognised lines with their best strings and boxes, and the boxes of
// single characters. Boxes are normalised to the image (0 to 1) with the origin at the bottom left, the
// convention the capture code was written in. Production: Tesseract 5 with its English model.

#include "shared-identity/Result.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vz {

struct RecognizedTextObservation {
    QRectF boundingBox;     // normalised, bottom-left origin
    QStringList candidates; // best first; may be empty
    bool operator==(const RecognizedTextObservation&) const = default;
};

struct TextRecognitionError {
    QString domain;
    long code = 0;
    QString description;
    bool operator==(const TextRecognitionError&) const = default;
};

class TextRecognizer {
public:
    // More than an 8K screen holds; a larger image is refused rather than read for minutes.
    static constexpr qint64 maximumPixels = 40'000'000;

    virtual ~TextRecognizer() = default;
    // Lines in the engine's own order; only inside the region of interest (normalised, bottom-left) when
    // one is given. Callable from any one thread at a time.
    virtual Result<std::vector<RecognizedTextObservation>, TextRecognitionError>
    recognizeLines(const QImage& image, std::optional<QRectF> regionOfInterest = std::nullopt) = 0;
    virtual Result<std::vector<QRectF>, TextRecognitionError> detectCharacterBoxes(const QImage& image) = 0;
};

// Tesseract 5, language "eng" with its dictionary, from the system's tessdata folder. Its engines (one per
// band of a tall image, up to four) are made on first use and kept; one call at a time.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    TesseractTextRecognizer();
    ~TesseractTextRecognizer() override;

    Result<std::vector<RecognizedTextObservation>, TextRecognitionError>
    recognizeLines(const QImage& image, std::optional<QRectF> regionOfInterest = std::nullopt) override;
    Result<std::vector<QRectF>, TextRecognitionError> detectCharacterBoxes(const QImage& image) override;

private:
    struct Engine;
    std::vector<std::unique_ptr<Engine>> m_engines;
};

} // namespace vz
