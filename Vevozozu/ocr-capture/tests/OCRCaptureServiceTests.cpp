/*
 * Checks the OCR capture service without a real screen or recogniser: error messages and equality,
 * region comparison, reading order, joined text and the full path from region to text. The path
 * tests go through the fixture's recognize, which builds a service over the fake capturer and
 * recogniser, spawns a coroutine on a manual executor and pumps that executor until the coroutine
 * has stored a result. The fakes live as long as the test, so whatever a test sets on them holds
 * for later calls until it is set back.
 */
#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "Vevozozu/ocr-capture/tests/OCRTestFakes.h"

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Kind = OCRCaptureError::Kind;
using test::FakeCapturer;
using test::FakeRecognizer;

TEST(OCRCaptureError, MessagesAndEquality)
{
    EXPECT_EQ(OCRCaptureError::unknown(QStringLiteral("odd")).message(), QStringLiteral("odd"));
    EXPECT_EQ(OCRCaptureError(Kind::captureCancelled).message(), QStringLiteral("OCR capture cancelled."));
    EXPECT_EQ(OCRCaptureError(Kind::invalidRegion).message(),
              QStringLiteral("Choose a larger OCR region before trying again."));
    EXPECT_EQ(OCRCaptureError(Kind::captureFailed).message(),
              QStringLiteral("Vevozozu could not capture that screen region."));
    EXPECT_EQ(OCRCaptureError(Kind::noRecognizedText).message(),
              QStringLiteral("OCR did not find readable text in the selected region."));
    // The cause is spliced into the sentence and must leave exactly one full stop: a cause that
    // ends in one keeps it, "no page layout" gains one, and a cause of blanks drops the colon
    // along with the cause.
    const struct {
        const char* cause;
        const char* message;
    } recognitionCases[] = {
        {"The English recognition model could not be loaded.",
         "The system couldn’t run its built-in text recognition: The English recognition model could not be "
         "loaded. Try again. If it keeps happening, restart your computer."},
        {"no page layout",
         "The system couldn’t run its built-in text recognition: no page layout. Try again. If it keeps "
         "happening, restart your computer."},
        {"  ", "The system couldn’t run its built-in text recognition. Try again. If it keeps happening, "
               "restart your computer."},
    };
    for (const auto& c : recognitionCases)
        EXPECT_EQ(OCRCaptureError::recognitionFailed(QString::fromUtf8(c.cause)).message(),
                  QString::fromUtf8(c.message))
            << c.cause;
    EXPECT_TRUE(
        OCRCaptureError(Kind::permissionRequired).message().endsWith(QStringLiteral("reopening Vevozozu.")));
    // Unknown errors compare by their text as well as their kind, so "a" and "b" differ although
    // both are unknown.
    EXPECT_EQ(OCRCaptureError::unknown(QStringLiteral("a")), OCRCaptureError::unknown(QStringLiteral("a")));
    EXPECT_NE(OCRCaptureError::unknown(QStringLiteral("a")), OCRCaptureError::unknown(QStringLiteral("b")));
    EXPECT_NE(OCRCaptureError::unknown(QString()), OCRCaptureError(Kind::captureFailed));
}

TEST(OCRSelectionRegion, EqualAndHashedAsRectangles)
{
    // The flipped rectangle starts at the opposite corner with a negative size: 40 - 30 = 10 and
    // 60 - 40 = 20, so it covers the same area as the first. Equal regions must also hash equally,
    // or a hash lookup would miss one of them.
    const OCRSelectionRegion a{7, QRectF(10, 20, 30, 40)}, flipped{7, QRectF(40, 60, -30, -40)};
    EXPECT_EQ(a, flipped);
    EXPECT_EQ(qHash(a), qHash(flipped));
    // -0.0 == 0.0 although their bits differ, so a hash made from the raw bits would separate two
    // equal regions.
    EXPECT_EQ(qHash(OCRSelectionRegion{1, QRectF(-0.0, 0, 5, 5)}),
              qHash(OCRSelectionRegion{1, QRectF(0, 0, 5, 5)}));
    EXPECT_NE(a, (OCRSelectionRegion{8, QRectF(10, 20, 30, 40)}));
}

// Builds an observation in normalised coordinates whose y grows upwards. The visual top of the
// line is therefore the rectangle's bottom(): line(0.5, 0.800, ...) spans y from 0.770 to 0.800.
RecognizedTextObservation line(double left, double top, const char* text, double height = 0.03)
{
    return {QRectF(left, top - height, 0.3, height), {QString::fromUtf8(text)}};
}

TEST(OCRReadingOrder, NearTopsAreOneLineAndFarTopsGoTopFirst)
{
    auto texts = [](const std::vector<RecognizedTextObservation>& lines) {
        QStringList out;
        for (const auto& l : OCRCaptureService::inReadingOrder(lines))
            out << l.candidates.value(0);
        return out.join(u' ');
    };
    // 0.800 and 0.790 are one line: left first, even though it is lower.
    EXPECT_EQ(texts({line(0.5, 0.800, "right"), line(0.1, 0.790, "left")}), QStringLiteral("left right"));
    // 0.800 and 0.770 are two lines: higher first, whatever the left edge.
    EXPECT_EQ(texts({line(0.1, 0.770, "lower"), line(0.5, 0.800, "upper")}), QStringLiteral("upper lower"));
    // The two lines at 0.5 tie on height, so their left edges 0.1 and 0.6 decide between them; the
    // others are ordered by height alone.
    EXPECT_EQ(texts({line(0.1, 0.2, "c"), line(0.1, 0.9, "a"), line(0.6, 0.5, "b2"), line(0.1, 0.5, "b1")}),
              QStringLiteral("a b1 b2 c"));
    // A terminal page's lines lie closer than 2 % of a large capture; an indented line stays where it is.
    EXPECT_EQ(texts({line(0.05, 0.900, "first", 0.016), line(0.02, 0.881, "second", 0.016),
                     line(0.08, 0.862, "third", 0.016)}),
              QStringLiteral("first second third"));
}

TEST(OCRReadingOrder, JoinedTextTrimsAndDropsEmptyLines)
{
    // The three inputs are a candidate of blanks, a word with a trailing space and an observation
    // with no candidates at all. Only the word remains, with no empty line before or after it.
    const auto joined = OCRCaptureService::joinedText(
        {{QRectF(), {QStringLiteral("   ")}}, {QRectF(), {QStringLiteral("word ")}}, {QRectF(), {}}});
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(*joined, QStringLiteral("word"));
    // When nothing is left after trimming, the result is an error and not an empty string, so
    // callers need not test for empty text.
    const auto blank = OCRCaptureService::joinedText({{QRectF(), {QStringLiteral(" \n")}}});
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error(), OCRCaptureError(Kind::noRecognizedText));
}

// The region is taken by value and so lives in the coroutine's frame, but the service and the
// output are plain pointers that must outlive the task. The output is filled only after the await,
// so its having a value means the task has finished.
Task<void> run(OCRCaptureService* service, OCRSelectionRegion region,
               std::optional<Result<QString, OCRCaptureError>>* out)
{
    out->emplace(co_await service->recognizeText(region));
}

struct OCRServiceTest : testing::Test {
    ManualExecutor executor;
    FakeCapturer capturer;
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    bool inVirtualMachine = false;
    std::unique_ptr<OCRCaptureService> service;

    Result<QString, OCRCaptureError> recognize(OCRSelectionRegion region)
    {
        // A new service for each call picks up the current inVirtualMachine, which is passed at
        // construction. Being a member, the service also outlives the coroutine that uses it.
        service = std::make_unique<OCRCaptureService>(capturer, recognizer, inVirtualMachine);
        std::optional<Result<QString, OCRCaptureError>> out;
        auto handle = spawn(executor, run(service.get(), region, &out));
        EXPECT_TRUE(executor.runUntil([&] { return out.has_value(); }));
        // If the executor stops before a result arrives, the expectation above has already failed;
        // returning an unknown error avoids reading an empty optional.
        return out ? std::move(*out) : Result<QString, OCRCaptureError>(fail(OCRCaptureError(Kind::unknown)));
    }
};

TEST_F(OCRServiceTest, RecognisesARegionOfASecondaryDisplayInGlobalCoordinates)
{
    // The region is local to display 2. The expected global x of -1340 is 100 plus a display
    // origin of -1440, a screen to the left of the primary one. A size of exactly 12 by 12 is
    // still accepted.
    const auto text = recognize({2, QRectF(100, 50, 12, 12)});
    ASSERT_TRUE(text.ok()) << qPrintable(text.error().message());
    EXPECT_EQ(*text, QStringLiteral("Hello there"));
    ASSERT_EQ(capturer.captured.size(), 1u);
    EXPECT_EQ(capturer.captured[0], QRectF(-1340, 50, 12, 12));
}

TEST_F(OCRServiceTest, FailuresInTheirOrder)
{
    const OCRSelectionRegion region{1, QRectF(0, 0, 200, 100)};
    capturer.access = false;
    EXPECT_EQ(recognize(region).error(), OCRCaptureError(Kind::permissionRequired));
    capturer.access = true;
    // A width of 11.9 is just under the smallest accepted side of 12, even though the height is
    // ample.
    EXPECT_EQ(recognize({1, QRectF(0, 0, 11.9, 40)}).error(), OCRCaptureError(Kind::invalidRegion));
    EXPECT_EQ(recognize({1, QRectF(0, 0, 0, 0)}).error(), OCRCaptureError(Kind::invalidRegion));
    // Neither the missing permission nor the invalid regions got as far as asking for a picture.
    EXPECT_TRUE(capturer.captured.empty());
    capturer.capturable = false;
    EXPECT_EQ(recognize(region).error(), OCRCaptureError(Kind::unsupportedOS));
    capturer.capturable = true;
    capturer.returnsImage = false;
    EXPECT_EQ(recognize(region).error(), OCRCaptureError(Kind::captureFailed));
    capturer.returnsImage = true;
    recognizer->lines = {{QRectF(), {QStringLiteral("  ")}}};
    EXPECT_EQ(recognize(region).error(), OCRCaptureError(Kind::noRecognizedText));
    // The blank lines set above are still in place, so this also shows that a recogniser error is
    // reported ahead of missing text.
    recognizer->error =
        TextRecognitionError{QStringLiteral("tesseract"), 3, QStringLiteral("Recognition failed.")};
    inVirtualMachine = true;
    const auto failed = recognize(region);
    // Equal although one side carries a cause and the other none: for this kind the cause shows in
    // the message but takes no part in equality, unlike the text of an unknown error.
    EXPECT_EQ(failed.error(), OCRCaptureError(Kind::recognitionFailed));
    // The recogniser runs in a virtual machine too: the message says what failed, not where.
    EXPECT_TRUE(failed.error().message().contains(QStringLiteral(": Recognition failed. Try again.")))
        << failed.error().message().toStdString();
    EXPECT_FALSE(failed.error().message().contains(QStringLiteral("virtual machine")));
    // With the error cleared the same region reads normally, so no earlier failure lingers.
    recognizer->error.reset();
    recognizer->lines = {{QRectF(), {QStringLiteral("Next")}}};
    EXPECT_EQ(*recognize(region), QStringLiteral("Next"));
}

} // namespace
} // namespace vz
