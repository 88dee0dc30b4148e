// The voice names and lists that about forty places of the application ask for on every redraw: a voice's
// label with its stars, an engine's voice options, the ⚡ Favorites rows and the picker's language
// sections, on the bundled Kokoro catalogue with 50 rated voices and 20 favourites.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

struct Fixture {
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::unique_ptr<VoicePreviews> previews;
    const QString kokoro{EngineIdentifier::tindrel};

    Fixture()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = AppStateEnvironment::bundledKokoroVoices();
        state = std::make_unique<AppState>(std::move(env));
        previews = std::make_unique<VoicePreviews>(
            VoicePreviews::Dependencies::fromServices(state->services(), *state));
        for (int i = 0; i < 50; ++i)
            VoiceSelection::setVoiceRating(*state, VoiceFavoriteRating::superStarred,
                                           QStringLiteral("v%1").arg(i));
        QList<LightningVoiceFavorite> favorites;
        for (const auto& option : state->voices().voiceOptions(kokoro))
            favorites.append({kokoro, option.id, QStringLiteral("Kokoro"), option.displayName});
        for (int i = favorites.size(); i < 20; ++i)
            favorites.append(
                {kokoro, QStringLiteral("gone%1").arg(i), QStringLiteral("Kokoro"), QStringLiteral("Gone")});
        state->voices().setLightningVoiceFavorites(favorites);
        state->voices().voicePreviewBrowser()->setLanguageSelection(
            {QStringLiteral("en"), QStringLiteral("es")});
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void VoiceLabelWithRating(benchmark::State& s)
{
    Fixture& f = fixture();
    for (auto _ : s)
        benchmark::DoNotOptimize(
            VoiceSelection::voiceLabelWithRating(*f.state, QStringLiteral("af_sarah"), f.kokoro));
}
BENCHMARK(VoiceLabelWithRating);

void VoiceOptions(benchmark::State& s)
{
    Fixture& f = fixture();
    for (auto _ : s)
        benchmark::DoNotOptimize(VoiceSelection::voiceOptions(*f.state, f.kokoro));
}
BENCHMARK(VoiceOptions);

void FavoriteMenuItems(benchmark::State& s)
{
    Fixture& f = fixture();
    for (auto _ : s)
        benchmark::DoNotOptimize(VoiceSelection::lightningVoiceFavoriteMenuItems(*f.state, *f.previews));
}
BENCHMARK(FavoriteMenuItems);

void LanguageSections(benchmark::State& s)
{
    Fixture& f = fixture();
    const auto voices = VoiceSelection::voiceOptions(*f.state, f.kokoro);
    for (auto _ : s)
        benchmark::DoNotOptimize(VoiceSelection::voiceLanguageSections(*f.state, voices));
}
BENCHMARK(LanguageSections);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
