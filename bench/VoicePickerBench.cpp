// The voice picker with 60 Kokoro voices: from the selector's click to the picker's window drawn
// (offscreen, software Qt Quick: the browser's model, its views and the first frame), and one filter
// change to the list rebuilt and laid out. Targets: 150 ms and 5 ms.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/VoicePreviewBrowserModel.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/async/ManualExecutor.h"

#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

std::shared_ptr<const KokoroVoiceCatalog> sixtyVoices()
{
    const char* languages[] = {"en-US", "en-GB", "es-ES", "fr-FR", "it-IT", "pt-BR"};
    QJsonArray voices;
    for (int i = 0; i < 60; ++i)
        voices.append(QJsonObject{
            {"voiceID", i == 0 ? KokoroVoiceCatalog::defaultVoiceID : QStringLiteral("v%1").arg(i)},
            {"displayName", QStringLiteral("Voice %1").arg(i)},
            {"languageCode", languages[i % 6]},
            {"gender", i % 2 ? "male" : "female"},
            {"assetRelativePath", QStringLiteral("voices/v%1.bin").arg(i)},
            {"featured", false}});
    const QJsonObject document{
        {"schemaVersion", 2}, {"runtimeVersion", TindrelNativeAssets::runtimeVersion()}, {"voices", voices}};
    auto decoded = KokoroVoiceCatalog::decode(QJsonDocument(document).toJson());
    return std::make_shared<const KokoroVoiceCatalog>(std::move(decoded).value());
}

struct Picker {
    Picker()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = sixtyVoices();
        state = std::make_unique<AppState>(std::move(env));
        installReadNowPlayerViews(engine, &system);
        auto previewDependencies = VoicePreviews::Dependencies::fromServices(state->services(), *state);
        previewDependencies.clipState = [](const BackendVoiceOption&) { return VoicePreviewCacheState{}; };
        previews = std::make_shared<VoicePreviews>(std::move(previewDependencies));
        presenter.useWindowing(std::make_unique<UnifiedVoicePickerQtWindow>(engine, previews));
        window = static_cast<UnifiedVoicePickerQtWindow*>(presenter.windowing());
    }
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::shared_ptr<VoicePreviews> previews;
    ReadNowSystemAppearance system;
    QQmlEngine engine;
    UnifiedVoicePickerPresenter presenter;
    UnifiedVoicePickerQtWindow* window = nullptr;
};

Picker& picker()
{
    static Picker* p = new Picker;
    return *p;
}

void drawn(QQuickWindow* window)
{
    QTest::qWaitForWindowExposed(window);
    window->grabWindow();
}

void BM_PickerShownFromTheClick(benchmark::State& run)
{
    Picker& p = picker();
    VoiceSelection::selectAllVoiceLanguages(*p.state);
    for (auto _ : run) {
        p.presenter.present(*p.state, QRectF(700, 28, 24, 24), {});
        drawn(p.window->popup().window());
        run.PauseTiming();
        p.presenter.dismiss(false);
        QCoreApplication::processEvents();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_PickerShownFromTheClick)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FilterChangeRebuildsTheList(benchmark::State& run)
{
    Picker& p = picker();
    p.presenter.present(*p.state, QRectF(700, 28, 24, 24), {});
    QQuickWindow* window = p.window->popup().window();
    drawn(window);
    auto* model = p.window->popup().contentItem()->property("model").value<VoicePreviewBrowserModel*>();
    int i = 0;
    for (auto _ : run) {
        model->chooseRatingFilter(i++ % 2); // name order, then starred first
        model->refresh();
        QCoreApplication::processEvents();
        p.window->popup().contentItem()->polish();
        window->grabWindow();
    }
    p.presenter.dismiss(false);
}
BENCHMARK(BM_FilterChangeRebuildsTheList)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    QGuiApplication::setFont(font);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
