#include "platform/text-recognition/TextRecognizer.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cmath>

namespace vz {

namespace {

constexpr auto domain = "tesseract";

// Screen text is small for an engine trained on scans: small images are enlarged before recognition.
constexpr int enlargeBelowHeight = 1600;
constexpr int screenPPI = 96;

QString ownedText(char* text)
{
    QString out = QString::fromUtf8(text ? text : "");
    delete[] text;
    return out;
}

} // namespace

struct TesseractTextRecognizer::Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;
    QImage gray;
    int scale = 1;

    std::optional<TextRecognitionError> prepare(const QImage& image)
    {
        // The engine asks OpenMP for a fixed team in its inner loops, which on a busy machine runs many
        // times slower than one thread (the team spins for its members); dynamic teams shrink to the free
        // processors. Set on the thread that runs the recognition.
        omp_set_dynamic(1);
        if (!ready) {
            if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
                return TextRecognitionError{
                    QString::fromLatin1(domain), 1,
                    QStringLiteral("The English recognition model could not be loaded.")};
            api.SetPageSegMode(tesseract::PSM_AUTO);
            ready = true;
        }
        if (image.isNull() || image.width() < 1 || image.height() < 1)
            return TextRecognitionError{QString::fromLatin1(domain), 2,
                                        QStringLiteral("The image is empty.")};
        scale = image.height() < enlargeBelowHeight / 2 ? 2 : 1;
        gray = image.convertToFormat(QImage::Format_Grayscale8);
        if (scale != 1)
            gray = gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        api.SetSourceResolution(screenPPI * scale);
        return std::nullopt;
    }

    QRectF normalised(int left, int top, int right, int bottom) const
    {
        const double w = gray.width(), h = gray.height();
        return QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h);
    }

    void restrictTo(const QRectF& roi)
    {
        const double w = gray.width(), h = gray.height();
        const int left = int(std::floor(std::clamp(roi.left(), 0.0, 1.0) * w));
        const int top = int(std::floor(std::clamp(1.0 - roi.bottom(), 0.0, 1.0) * h));
        const int right = int(std::ceil(std::clamp(roi.right(), 0.0, 1.0) * w));
        const int bottom = int(std::ceil(std::clamp(1.0 - roi.top(), 0.0, 1.0) * h));
        api.SetRectangle(left, top, std::max(1, right - left), std::max(1, bottom - top));
    }
};

TesseractTextRecognizer::TesseractTextRecognizer() : m_engine(std::make_unique<Engine>()) {}
TesseractTextRecognizer::~TesseractTextRecognizer() = default;

Result<std::vector<RecognizedTextObservation>, TextRecognitionError>
TesseractTextRecognizer::recognizeLines(const QImage& image, std::optional<QRectF> regionOfInterest)
{
    Engine& e = *m_engine;
    if (auto error = e.prepare(image))
        return fail(*error);
    if (regionOfInterest)
        e.restrictTo(regionOfInterest->normalized());
    if (e.api.Recognize(nullptr) != 0)
        return fail(
            TextRecognitionError{QString::fromLatin1(domain), 3, QStringLiteral("Recognition failed.")});
    std::vector<RecognizedTextObservation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(e.api.GetIterator());
    if (it) {
        do {
            int l = 0, t = 0, r = 0, b = 0;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                continue;
            RecognizedTextObservation line{e.normalised(l, t, r, b), {}};
            const QString text = ownedText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text.trimmed().isEmpty())
                line.candidates.append(text);
            lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    e.api.Clear();
    return lines;
}

Result<std::vector<QRectF>, TextRecognitionError>
TesseractTextRecognizer::detectCharacterBoxes(const QImage& image)
{
    Engine& e = *m_engine;
    if (auto error = e.prepare(image))
        return fail(*error);
    if (e.api.Recognize(nullptr) != 0)
        return fail(
            TextRecognitionError{QString::fromLatin1(domain), 3, QStringLiteral("Recognition failed.")});
    std::vector<QRectF> boxes;
    std::unique_ptr<tesseract::ResultIterator> it(e.api.GetIterator());
    if (it) {
        do {
            int l = 0, t = 0, r = 0, b = 0;
            if (it->BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b))
                boxes.push_back(e.normalised(l, t, r, b));
        } while (it->Next(tesseract::RIL_SYMBOL));
    }
    e.api.Clear();
    return boxes;
}

} // namespace vz
