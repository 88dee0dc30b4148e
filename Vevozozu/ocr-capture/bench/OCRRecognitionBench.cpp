// Recognition of a 1920x1080 screenshot of text (target: 1.5 s or less on 4 threads).
#include "platform/text-recognition/TextRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage screenOfText()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::black);
    const QString sentence = QStringLiteral("Morning light crossed the harbour as the boats returned with "
                                            "their nets full of silver fish and gulls. ");
    // The last of the 44 baselines lies at 40 + 43 × 23 = 1029, inside the 1080 px height. The
    // tail grows from 40 to 59 characters and starts again, so neighbouring rows differ.
    for (int row = 0; row < 44; ++row)
        p.drawText(40, 40 + row * 23, sentence + sentence.left(40 + row % 20));
    return image;
}

void BM_RecognizeScreenshot(benchmark::State& state)
{
    const QImage image = screenOfText();
    vz::TesseractTextRecognizer recognizer;
    (void)recognizer.recognizeLines(image.copy(0, 0, 200, 60)); // the model loads once, outside the timing
    for (auto _ : state) {
        auto lines = recognizer.recognizeLines(image);
        benchmark::DoNotOptimize(lines);
        // Of the 44 rows drawn, up to four may be lost or merged before the run counts as failed;
        // a fast but poor recognition gives no valid time.
        if (!lines.ok() || lines->size() < 40)
            state.SkipWithError("too few lines recognised");
    }
}
BENCHMARK(BM_RecognizeScreenshot)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is constructed, which picks its platform then; offscreen
    // lets the text be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
