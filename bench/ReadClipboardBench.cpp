// Read Clipboard from the action to the read's hand-off to the timeline, on the main loop: the clipboard
// read, the speech-text pipeline with normalisation, the Draft Reader hand-off and read start over its
// stand-in neighbours, for a short and a 2,000-word clipboard. Target: 20 ms.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/playback-core/tests/read-actions/ReadStartOverCore.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"

#include <QGuiApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

class FixedClipboard final : public SelectionCapturing {
public:
    explicit FixedClipboard(QString text) : m_text(std::move(text)) {}
    Result<QString, QString> readClipboardText() override { return m_text; }
    Result<QString, SelectionCaptureError> captureSelectedText(bool, bool) override
    {
        return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::unsupportedSelection));
    }
    PasteboardSnapshot snapshotGeneralPasteboard() override { return {}; }
    void restoreGeneralPasteboard(const PasteboardSnapshot&) override {}

private:
    QString m_text;
};

QString clipboardOf(int words)
{
    const QStringList pool = {QStringLiteral("On"),     QStringLiteral("3/14"), QStringLiteral("Dr."),
                              QStringLiteral("Smith"),  QStringLiteral("paid"), QStringLiteral("$12.50"),
                              QStringLiteral("for"),    QStringLiteral("the"),  QStringLiteral("first"),
                              QStringLiteral("edition")};
    QStringList out;
    for (int i = 0; i < words; ++i)
        out.append(pool[i % pool.size()] + (i % 12 == 11 ? QStringLiteral(".") : QString()));
    return out.join(u' ');
}

void readClipboard(benchmark::State& bench, int words)
{
    ManualExecutor executor;
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    env.kokoroVoices = test::kokoroCatalog({{"af_sarah", "Sarah", "en-US"}});
    env.services.selectionCaptureService = std::make_shared<FixedClipboard>(clipboardOf(words));
    AppState state(std::move(env));
    test::ReadStartOverCore readStart(state, executor);
    const auto& actions = readStart.actions;
    for (auto _ : bench) {
        auto handle = spawn(executor, actions->readClipboard(ReadActionOrigin::menuBar));
        executor.runUntilIdle();
        if (state.queue().queueItems().isEmpty()) {
            bench.SkipWithError(state.status().playbackStatus().toUtf8().constData());
            break;
        }
        bench.PauseTiming();
        state.queue().setQueueItems({});
        state.playlist().setPlaylistItems({});
        bench.ResumeTiming();
    }
}

void BM_ReadClipboardShort(benchmark::State& bench)
{
    readClipboard(bench, 40);
}
void BM_ReadClipboard2000Words(benchmark::State& bench)
{
    readClipboard(bench, 2000);
}
BENCHMARK(BM_ReadClipboardShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadClipboard2000Words)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The playback core's transport lays out the player's strip in the application's font.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
