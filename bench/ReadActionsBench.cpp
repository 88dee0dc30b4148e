// Read Selection's costs: capturing a 10 kB selection through AT-SPI and through the primary selection on
// a private desktop (target 50 ms each), and the speech-text pipeline on 100 kB of captured chat text and
// of plain text (target 30 ms).

#include "LoadAverage.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/ReaderHelperEngine.h"
#include "Vevozozu/read-actions/SelectionCaptureService.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-actions/tests/PrivateDesktop.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include "platform/core/tests/TreePaths.h"
#include <QThread>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

test::PrivateDesktop* desktop = nullptr;

QString sized(const QString& unit, qsizetype bytes)
{
    QString text;
    while (text.size() < bytes)
        text += unit;
    text.truncate(bytes);
    return text;
}

const QString chatUnit = QStringLiteral("alex \u2014 Today at 10:30 AM\nhey @sam did you see "
                                        "https://example.com/post?id=42 it costs $5 \U0001F600\nImage\n"
                                        "Night Owl, 3/14/24, 9:05 pm\nyes it was great, meet at 9:30 PM\n");
const QString plainUnit =
    QStringLiteral("The meeting on 3 March moved to 10:30, and 42 people signed up for the trip. ");

struct PipelineFixture {
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::unique_ptr<SpeechTextPipeline> pipeline;

    explicit PipelineFixture(bool normalization)
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.readerHelperConfiguration = defaultReaderHelperConfiguration();
        state = std::make_unique<AppState>(std::move(env));
        state->services().speechNormalization->setEnabled(normalization);
        pipeline = std::make_unique<SpeechTextPipeline>(
            *state,
            test::pipelineDependencies(*state, [](const AppState&) { return std::optional<QString>(); }));
    }
};

void readerHelperPipeline(benchmark::State& bench)
{
    PipelineFixture fixture(bench.range(0) != 0);
    const QString text = sized(chatUnit, 100 * 1024);
    const ReaderHelperSourceApplication discord{QStringLiteral("discord"), QStringLiteral("Discord"), {}};
    fixture.pipeline->prepareReaderHelperSpeechText(text, discord); // patterns compiled once per process
    for (auto _ : bench)
        benchmark::DoNotOptimize(fixture.pipeline->prepareReaderHelperSpeechText(text, discord));
    bench.SetLabel(bench.range(0) ? "100 kB chat, normalisation on" : "100 kB chat, normalisation off");
}
BENCHMARK(readerHelperPipeline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each rule on its own over the same text, to see where the pipeline's time goes.
void readerHelperRule(benchmark::State& bench)
{
    const QString text = sized(chatUnit, 100 * 1024);
    const QStringList lines = text.split(u'\n');
    const auto perLine = [&](QString (*rule)(const QString&)) {
        qsizetype total = 0;
        for (const QString& line : lines)
            total += rule(line).size();
        return total;
    };
    const char* names[] = {"speaker", "emoji", "mention", "punctuation", "url"};
    for (auto _ : bench) {
        switch (bench.range(0)) {
        case 0:
            benchmark::DoNotOptimize(perLine(ReaderHelperEngine::rewriteSpeakerHeader));
            break;
        case 1:
            benchmark::DoNotOptimize(perLine(ReaderHelperEngine::stripEmojisAndImages));
            break;
        case 2:
            benchmark::DoNotOptimize(ReaderHelperEngine::rewriteMentions(text));
            break;
        case 3:
            benchmark::DoNotOptimize(perLine(ReaderHelperEngine::repairMissingPunctuation));
            break;
        default:
            benchmark::DoNotOptimize(ReaderHelperEngine::replaceURLs(text, QStringLiteral("URL shown")));
            break;
        }
    }
    bench.SetLabel(names[bench.range(0)]);
}
BENCHMARK(readerHelperRule)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void normalizedPipeline(benchmark::State& bench)
{
    PipelineFixture fixture(true);
    const QString text = sized(plainUnit, 100 * 1024);
    fixture.pipeline->prepareNormalizedSpeechText(text, QStringLiteral("clipboard text"));
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            fixture.pipeline->prepareNormalizedSpeechText(text, QStringLiteral("clipboard text")));
    bench.SetLabel("100 kB plain text");
}
BENCHMARK(normalizedPipeline)->Unit(benchmark::kMillisecond);

SelectionCaptureService service(std::shared_ptr<X11DesktopWindows> windows)
{
    return SelectionCaptureService(std::make_shared<AtspiFocusedSelectionReader>(desktop->bus.address()),
                                   std::make_shared<QtClipboardAccess>(), windows, windows);
}

void captureThroughAccessibility(benchmark::State& bench)
{
    if (!desktop->isRunning() || !desktop->hasAccessibilityBus) {
        bench.SkipWithError("no private desktop with an accessibility bus");
        return;
    }
    const QString text = sized(plainUnit, 10 * 1024);
    auto window = desktop->startWindow(vz::test::treePath(VZ_ACCESSIBLE_TEXT_WINDOW),
                                       {text, QStringLiteral("0"), QString::number(text.size())});
    auto windows = std::make_shared<X11DesktopWindows>(desktop->server->display());
    auto capture = service(windows);
    for (int attempt = 0; attempt < 100 && !capture.captureSelectedText(false, false); ++attempt)
        QThread::msleep(50);
    for (auto _ : bench) {
        auto result = capture.captureSelectedText(false, false);
        if (!result || result.value().size() < text.trimmed().size()) {
            bench.SkipWithError("the selection was not read");
            break;
        }
    }
    bench.SetLabel(QByteArray("10 kB, load " + loadAverage()).toStdString());
    test::PrivateDesktop::stop(window);
}
BENCHMARK(captureThroughAccessibility)->Unit(benchmark::kMillisecond);

void captureThroughPrimarySelection(benchmark::State& bench)
{
    if (!desktop->isRunning()) {
        bench.SkipWithError("no private desktop");
        return;
    }
    const QString text = sized(plainUnit, 10 * 1024);
    auto window = desktop->startWindow(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW),
                                       {QStringLiteral("--primary"), text});
    auto windows = std::make_shared<X11DesktopWindows>(desktop->server->display());
    auto capture = service(windows);
    QtClipboardAccess clipboard;
    for (int attempt = 0; attempt < 50 && !clipboard.primarySelectionText(); ++attempt)
        clipboard.pause(20);
    for (auto _ : bench) {
        auto result = capture.captureSelectedText(true, false);
        if (!result || result.value().size() < text.trimmed().size()) {
            bench.SkipWithError("the primary selection was not read");
            break;
        }
    }
    bench.SetLabel(QByteArray("10 kB, load " + loadAverage()).toStdString());
    test::PrivateDesktop::stop(window);
}
BENCHMARK(captureThroughPrimarySelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    desktop = new test::PrivateDesktop();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete desktop;
    return 0;
}
