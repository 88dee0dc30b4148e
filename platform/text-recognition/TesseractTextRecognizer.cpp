/*
 * Finds lines of text or character boxes in an image with Tesseract. Both entry points refuse
 * oversized and empty images, then use prepare() to get a grey copy, doubled in size when it is
 * low. recognizeLines() cuts that copy into bands, reads each with an engine of its own and joins
 * the results from top to bottom; detectCharacterBoxes() reads the whole copy with the first
 * engine. Engines load their model on their first read and keep it. Boxes leave as fractions of
 * the image with the origin at the bottom left, while Tesseract and QImage count rows from the
 * top.
 */
#include "platform/text-recognition/TextRecognizer.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>

namespace vz {

namespace {

constexpr auto domain = "tesseract";

// Screen text is small for an engine trained on scans: small images are enlarged before recognition.
constexpr int enlargeBelowHeight = 800;
// Multiplied by the scale in read(), so an image enlarged twice is announced as 192 pixels per
// inch.
constexpr int screenPPI = 96;
// A tall image is read as bands cut at blank rows, one engine per band, in parallel.
constexpr int maximumBands = 4;
// Sets the number of bands, 650 rows giving 650 / 200 = 3 at most, and half of it is the least
// distance between cuts.
constexpr int minimumBandHeight = 200;

// Takes ownership: Tesseract returns text allocated with new[], which the caller must delete.
QString ownedText(char* text)
{
    QString out = QString::fromUtf8(text ? text : "");
    delete[] text;
    return out;
}

TextRecognitionError error(long code, const char* description)
{
    return {QString::fromLatin1(domain), code, QString::fromLatin1(description)};
}

struct PixelLine {
    QRect box; // in the prepared image's pixels
    QString text;
};

// Blank means little contrast along the row, not a certain colour, so it works for dark and light
// themes: greys from 30 to 50 are blank, from 30 to 60 are not. The row is read up to its width,
// leaving out the padding bytes.
bool isBlankRow(const QImage& gray, int y)
{
    const uchar* row = gray.constScanLine(y);
    const auto [low, high] = std::minmax_element(row, row + gray.width());
    return *high - *low < 24;
}

// Where to cut: for each of the evenly spaced cut points, the nearest blank row within half a band.
std::vector<int> bandCuts(const QImage& gray, int bands)
{
    std::vector<int> cuts{0};
    const int height = gray.height();
    // For 1000 rows and 4 bands the targets are 250, 500 and 750, with a search of 125 rows to
    // either side. The searches of neighbouring cuts meet but do not cross.
    const int reach = height / (2 * bands);
    for (int i = 1; i < bands; ++i) {
        const int target = height * i / bands;
        for (int d = 0; d <= reach; ++d) {
            const int candidates[] = {target - d, target + d};
            // The position tests come before isBlankRow(), so the pixels are read for rows inside
            // the image alone. A cut lies more than 100 rows below the one before it. Where no row
            // qualifies the cut is left out, and two bands become one.
            const auto blank = std::find_if(std::begin(candidates), std::end(candidates), [&](int y) {
                return y > cuts.back() + minimumBandHeight / 2 && y < height - 1 && isBlankRow(gray, y);
            });
            if (blank != std::end(candidates)) {
                cuts.push_back(*blank);
                break;
            }
        }
    }
    cuts.push_back(height);
    return cuts;
}

} // namespace

// Holds one Tesseract instance with its state. An instance serves one recognition at a time, which
// is why parallel bands need an engine each.
struct TesseractTextRecognizer::Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;

    // Returns nothing on success. ready is set at the end, so a model that failed to load is tried
    // again on the next read.
    std::optional<TextRecognitionError> start()
    {
        // The engine's inner OpenMP loops run many times slower than one thread when the machine is busy
        // (the team spins for its members); parallel regions stay inactive, and bands run side by side.
        omp_set_max_active_levels(0);
        // The OpenMP limit above comes before this test, so it is applied on the thread of the
        // current read and not just at the first load.
        if (ready)
            return std::nullopt;
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            return error(1, "The English recognition model could not be loaded.");
        // One block: the caller puts the lines in reading order row by row, and the engine's own page
        // layout only cuts lines apart, at the aligned gaps between the words of monospaced text (a
        // terminal's page), which it takes for the gutters of columns.
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        ready = true;
        return std::nullopt;
    }

    // Lines or character boxes of one grey image; `roi` in its pixels when given.
    Result<std::vector<PixelLine>, TextRecognitionError>
    read(const QImage& gray, int scale, std::optional<QRect> roi, tesseract::PageIteratorLevel level)
    {
        if (auto failure = start())
            return fail(*failure);
        // One byte per pixel, with the real row stride: QImage pads rows to four bytes, so a width
        // of 101 has a stride of 104.
        api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        api.SetSourceResolution(screenPPI * scale);
        // Must follow SetImage(), which resets the rectangle to the whole image. Boxes still come
        // back in the coordinates of the whole image.
        if (roi)
            api.SetRectangle(roi->x(), roi->y(), roi->width(), roi->height());
        if (api.Recognize(nullptr) != 0) {
            api.Clear();
            return fail(error(3, "Recognition failed."));
        }
        std::vector<PixelLine> lines;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            do {
                int l = 0, t = 0, r = 0, b = 0;
                // continue in a do-while goes to the condition, so Next() still moves on.
                if (!it->BoundingBox(level, &l, &t, &r, &b))
                    continue;
                // Tesseract's right and bottom lie one past the box, while QRect's corners belong
                // to it: left 10 and right 30 become columns 10 to 29, a width of 20.
                lines.push_back(
                    {QRect(QPoint(l, t), QPoint(r - 1, b - 1)),
                     level == tesseract::RIL_SYMBOL ? QString() : ownedText(it->GetUTF8Text(level))});
            } while (it->Next(level));
        }
        // Drops the image and the results, now copied into lines, but keeps the loaded model.
        api.Clear();
        return lines;
    }
};

TesseractTextRecognizer::TesseractTextRecognizer()
{
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then leaves one
    // engine, so m_engines is never empty.
    const int engines = std::clamp(int(std::thread::hardware_concurrency()), 1, maximumBands);
    for (int i = 0; i < engines; ++i)
        m_engines.push_back(std::make_unique<Engine>());
}

// Defined here, where Engine is a complete type, so that the engines can be deleted.
TesseractTextRecognizer::~TesseractTextRecognizer() = default;

namespace {

struct Prepared {
    QImage gray;
    int scale = 1;
};

std::optional<Prepared> prepare(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    Prepared p;
    // Height alone decides: 400 rows become 800, and 800 stay as they are.
    p.scale = image.height() < enlargeBelowHeight ? 2 : 1;
    p.gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (p.scale != 1)
        p.gray = p.gray.scaled(p.gray.size() * p.scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return p;
}

// Flips the vertical axis. In an image of 1000 by 800, a box at left 100, rows 80 to 119 and width
// 200 becomes x 0.1, y 1 - 120 / 800 = 0.85, width 0.2, height 0.05. The size must be that of the
// prepared image; the enlargement then cancels out.
QRectF normalised(const QRect& box, const QSize& size)
{
    const double w = size.width(), h = size.height();
    return QRectF(box.left() / w, 1.0 - (box.bottom() + 1) / h, box.width() / w, box.height() / h);
}

} // namespace

Result<std::vector<RecognizedTextObservation>, TextRecognitionError>
TesseractTextRecognizer::recognizeLines(const QImage& image, std::optional<QRectF> regionOfInterest)
{
    // The product is taken in 64 bits, as 50000 by 50000 overflows an int. The test precedes
    // prepare(), so a refused image costs no conversion.
    if (qint64(image.width()) * image.height() > maximumPixels)
        return fail(error(3, "The image has more pixels than text recognition takes."));
    const auto prepared = prepare(image);
    if (!prepared)
        return fail(error(2, "The image is empty."));
    const QImage& gray = prepared->gray;
    const QSize size = gray.size();

    std::vector<std::pair<int, int>> bands; // [top, bottom) rows
    std::optional<QRect> roi;
    if (regionOfInterest) {
        // The region comes with its origin at the bottom left, so its upper edge is r.bottom(): y
        // from 0.5 to 1.0 is the top half, rows 0 to half the height. Edges round outwards, so a
        // pixel that is partly covered is included.
        const QRectF r = regionOfInterest->normalized();
        const int left = int(std::floor(std::clamp(r.left(), 0.0, 1.0) * size.width()));
        const int top = int(std::floor(std::clamp(1.0 - r.bottom(), 0.0, 1.0) * size.height()));
        const int right = int(std::ceil(std::clamp(r.right(), 0.0, 1.0) * size.width()));
        const int bottom = int(std::ceil(std::clamp(1.0 - r.top(), 0.0, 1.0) * size.height()));
        // At least one pixel each way, so a region without width or height does not give an empty
        // rectangle.
        roi = QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
        // One band from row 0, so the region's coordinates need no shift.
        bands.push_back({0, size.height()});
    } else {
        // Never more bands than engines, because band i is read by m_engines[i].
        const int count =
            std::min<int>(int(m_engines.size()), std::max(1, size.height() / minimumBandHeight));
        const auto cuts = bandCuts(gray, count);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            bands.push_back({cuts[i], cuts[i + 1]});
    }

    std::vector<std::future<Result<std::vector<PixelLine>, TextRecognitionError>>> running;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto [top, bottom] = bands[i];
        Engine* engine = m_engines[i].get();
        // A band is a copy whose rows start again at 0; the offset is added back when the results
        // are joined.
        const QImage band = bands.size() == 1 ? gray : gray.copy(0, top, size.width(), bottom - top);
        const int scale = prepared->scale;
        // A single band runs on the calling thread when get() is called. Several get a thread
        // each, and the captured image keeps the pixels alive for it.
        running.push_back(std::async(
            bands.size() == 1 ? std::launch::deferred : std::launch::async,
            [engine, band, scale, roi] { return engine->read(band, scale, roi, tesseract::RIL_TEXTLINE); }));
    }
    std::vector<RecognizedTextObservation> lines;
    std::optional<TextRecognitionError> failure;
    // Collected in band order, whichever finishes first, so the lines stay sorted by band. The
    // loop goes on after a failure to wait for the others; the last failure is returned and the
    // lines are dropped.
    for (std::size_t i = 0; i < running.size(); ++i) {
        auto band = running[i].get();
        if (!band.ok()) {
            failure = band.error();
            continue;
        }
        for (const PixelLine& line : *band) {
            RecognizedTextObservation observation{normalised(line.box.translated(0, bands[i].first), size),
                                                  {}};
            // A line without readable text still reports its box, with no candidates. The text is
            // added untrimmed.
            if (!line.text.trimmed().isEmpty())
                observation.candidates.append(line.text);
            lines.push_back(std::move(observation));
        }
    }
    if (failure)
        return fail(*failure);
    return lines;
}

Result<std::vector<QRectF>, TextRecognitionError>
TesseractTextRecognizer::detectCharacterBoxes(const QImage& image)
{
    if (qint64(image.width()) * image.height() > maximumPixels)
        return fail(error(3, "The image has more pixels than text recognition takes."));
    const auto prepared = prepare(image);
    if (!prepared)
        return fail(error(2, "The image is empty."));
    // Read in one piece without bands, so the boxes need no offset. At symbol level read() leaves
    // the text empty.
    auto symbols =
        m_engines.front()->read(prepared->gray, prepared->scale, std::nullopt, tesseract::RIL_SYMBOL);
    if (!symbols.ok())
        return fail(symbols.error());
    std::vector<QRectF> boxes;
    for (const PixelLine& symbol : *symbols)
        boxes.push_back(normalised(symbol.box, prepared->gray.size()));
    return boxes;
}

} // namespace vz
