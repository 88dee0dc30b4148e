// Tesseract on screen-like images that the test renders itself, with known text.
#include "Vevozozu/ocr-capture/OCRCaptureService.h"

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vz {
namespace {

const QStringList paragraph{
    QStringLiteral("The lighthouse keeper climbed the stairs every evening"),
    QStringLiteral("and polished the great lens until it shone like water."),
    QStringLiteral("Ships passed far out at sea, their lights small and steady,"),
    QStringLiteral("while the wind carried the smell of salt across the rocks."),
};

// Draws each line with its baseline at y, starting at 40 and moving down by twice the pixel size,
// with the left edge at 30. The caller must choose a size that holds them all: 26 lines at 15 px
// end at 40 + 25 * 30 = 790, which fits a height of 900.
QImage render(const QStringList& lines, int pixelSize, QColor ink, QColor paper, QSize size = QSize(900, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(ink);
    int y = 40;
    for (const QString& line : lines) {
        p.drawText(30, y, line);
        y += pixelSize * 2;
    }
    return image;
}

// Case, punctuation and line breaks are dropped, so accuracy measures the words alone; "(1)"
// becomes "1".
QStringList words(const QString& text)
{
    static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9]+"));
    return text.toLower().split(nonWord, Qt::SkipEmptyParts);
}

// Share of the expected words found in order (longest common subsequence).
double wordAccuracy(const QStringList& expected, const QStringList& found)
{
    // The extra row and column of zeros stand for empty prefixes, so the loops can start at 1 and
    // look back without a bounds check.
    std::vector<std::vector<int>> lcs(expected.size() + 1, std::vector<int>(found.size() + 1, 0));
    for (qsizetype i = 1; i <= expected.size(); ++i)
        for (qsizetype j = 1; j <= found.size(); ++j)
            lcs[i][j] = expected[i - 1] == found[j - 1] ? lcs[i - 1][j - 1] + 1
                                                        : std::max(lcs[i - 1][j], lcs[i][j - 1]);
    // Expected "a b c d" against found "a x c d" shares three words in order and gives 0.75.
    // Surplus words in the result cost nothing, which is why the tests also count lines. An empty
    // expectation counts as fully met and avoids dividing by zero.
    return expected.isEmpty() ? 1.0 : double(lcs[expected.size()][found.size()]) / double(expected.size());
}

// The image is held by value in the coroutine's frame, so it stays valid while recognition is
// under way; the service and output pointers must outlive the task.
Task<void> recognize(OCRCaptureService* service, QImage image,
                     std::optional<Result<QString, OCRCaptureError>>* out)
{
    out->emplace(co_await service->recognizeImageText(std::move(image)));
}

// Fills the capturer the service's constructor requires. These tests hand their images over
// directly, so it knows no display and answers a capture at once with no picture.
struct NoCapturer final : ScreenCapturer {
    bool hasScreenRecordingAccess() const override { return true; }
    bool canCaptureScreen() const override { return true; }
    std::optional<QRectF> displayBounds(quint32) const override { return std::nullopt; }
    void captureRect(const QRectF&, std::function<void(std::optional<QImage>)> done) override
    {
        done(std::nullopt);
    }
    bool picturesWholeDesktop() const override { return false; }
};

class OCRRecognitionTest : public testing::Test {
protected:
    // One recogniser serves the whole suite instead of one per test, and it is released when the
    // suite ends rather than at static destruction.
    static void SetUpTestSuite() { recognizer = std::make_shared<TesseractTextRecognizer>(); }
    static void TearDownTestSuite() { recognizer.reset(); }

    Result<QString, OCRCaptureError> recognizeImage(const QImage& image)
    {
        // The service is local, so the wait below has to see the result before this function
        // returns.
        OCRCaptureService service(capturer, recognizer, false);
        std::optional<Result<QString, OCRCaptureError>> out;
        auto handle = spawn(executor, recognize(&service, image, &out));
        EXPECT_TRUE(executor.runUntil([&] { return out.has_value(); }, 60));
        return out ? std::move(*out)
                   : Result<QString, OCRCaptureError>(fail(OCRCaptureError(OCRCaptureError::Kind::unknown)));
    }

    static inline std::shared_ptr<TesseractTextRecognizer> recognizer;
    ManualExecutor executor;
    NoCapturer capturer;
};

TEST_F(OCRRecognitionTest, ScreenTextIsReadInReadingOrder)
{
    const struct {
        const char* name;
        int pixelSize;
        QColor ink, paper;
    } cases[] = {
        {"13 px dark on light", 13, Qt::black, Qt::white},
        {"16 px grey on light", 16, QColor(0x44, 0x44, 0x44), QColor(0xf5, 0xf5, 0xf0)},
        {"16 px light on dark", 16, QColor(0xee, 0xee, 0xee), QColor(0x1e, 0x1e, 0x24)},
    };
    for (const auto& c : cases) {
        const auto text = recognizeImage(render(paragraph, c.pixelSize, c.ink, c.paper));
        ASSERT_TRUE(text.ok()) << c.name << ": " << qPrintable(text.error().message());
        const double accuracy = wordAccuracy(words(paragraph.join(u' ')), words(*text));
        // The paragraph has 40 words, so 0.95 allows two to be misread or missed.
        EXPECT_GE(accuracy, 0.95) << c.name << ":\n" << qPrintable(*text);
        // Four lines give three line breaks: one between neighbours and none at the end.
        EXPECT_EQ(text->count(u'\n'), paragraph.size() - 1) << c.name << ":\n" << qPrintable(*text);
    }
}

// A whole screen is read in bands cut at blank rows; no line is lost or doubled at a cut.
TEST_F(OCRRecognitionTest, AScreenOfTextReadInBandsKeepsEveryLine)
{
    QStringList screen;
    // The four sentences repeat, so a running number makes each line distinct.
    for (int i = 0; i < 26; ++i)
        screen << paragraph[i % paragraph.size()] + QStringLiteral(" (%1)").arg(i + 1);
    const auto text = recognizeImage(render(screen, 15, Qt::black, Qt::white, QSize(1440, 900)));
    ASSERT_TRUE(text.ok()) << qPrintable(text.error().message());
    // A line doubled at a cut would not lower the word accuracy, but it would add a line break
    // here.
    EXPECT_EQ(text->count(u'\n'), screen.size() - 1) << qPrintable(*text);
    EXPECT_GE(wordAccuracy(words(screen.join(u' ')), words(*text)), 0.95) << qPrintable(*text);
}

// An image of more pixels than recognition takes is refused at once with its size, not read for minutes.
TEST_F(OCRRecognitionTest, AnImageTooLargeIsRefusedWithItsSize)
{
    // 4000 × 40000 is 160 million pixels, four times the limit. One byte per pixel keeps the image
    // at about 160 MB, a quarter of what a 32-bit format would need.
    QImage tall(4000, 40000, QImage::Format_Grayscale8);
    tall.fill(Qt::white);
    const auto refused = recognizeImage(tall);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), OCRCaptureError(OCRCaptureError::Kind::imageTooLarge));
    EXPECT_EQ(refused.error().message(),
              QStringLiteral("The region is too large to read: 4000 × 40000 pixels, more than the 40 million "
                             "text recognition takes. Select a smaller region."));
    // The recogniser refuses the image when called directly too, not only through the service.
    EXPECT_FALSE(recognizer->recognizeLines(tall).ok());
}

TEST_F(OCRRecognitionTest, AnImageWithoutTextHasNoRecognizedText)
{
    // With no lines to draw, the image is plain paper. Finding nothing is reported as an error,
    // not as empty text.
    const auto blank = recognizeImage(render({}, 16, Qt::black, Qt::white));
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error(), OCRCaptureError(OCRCaptureError::Kind::noRecognizedText));
}

TEST_F(OCRRecognitionTest, LineBoxesAreNormalisedFromTheBottomLeft)
{
    const auto lines = recognizer->recognizeLines(render(paragraph.mid(0, 2), 16, Qt::black, Qt::white));
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2u);
    // Because y grows upwards, bottom() is the upper edge of a line on screen and top() the lower
    // one.
    const QRectF first = lines->at(0).boundingBox, second = lines->at(1).boundingBox;
    EXPECT_GT(first.top(), second.top()); // the first line is higher: a larger y
    EXPECT_NEAR(first.left(), 30.0 / 900, 0.02);
    // The first baseline is 40 px down an image 300 px high, at 1 - 40/300 = 0.867. The letters
    // rise above it, so the box's upper edge must lie higher, less a tolerance of 0.02.
    EXPECT_GT(first.bottom(), 1.0 - 40.0 / 300 - 0.02);
    // A region of interest around the second line reads that line only.
    const auto roi = recognizer->recognizeLines(render(paragraph.mid(0, 2), 16, Qt::black, Qt::white),
                                                second.adjusted(-0.01, -0.02, 0.01, 0.02));
    ASSERT_TRUE(roi.ok());
    // The margin of 0.02 is 6 px of the height while the baselines are 32 px apart, so the region
    // takes in the second line without the first.
    ASSERT_EQ(roi->size(), 1u);
    // The second line has ten words, so 0.9 tolerates one error.
    EXPECT_GE(wordAccuracy(words(paragraph[1]), words(roi->at(0).candidates.value(0))), 0.9);
}

} // namespace
} // namespace vz
