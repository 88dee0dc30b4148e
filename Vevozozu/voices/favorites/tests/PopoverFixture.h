#pragma once
// A state with the small Kokoro catalogue and the popover's model over it, recording its closes and the
// previews it starts.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#define VZ_TEST_QT_PRINTERS // the view tests' printers stand for the catalogue's
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/favorites/detail/LightningFavoritesPopoverModel.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <memory>
#include <vector>

namespace vz::test {

inline const QString kokoroID(EngineIdentifier::tindrel);

inline Task<> recordPreview(std::vector<QString>* previews, BackendVoiceOption voice)
{
    previews->push_back(voice.id);
    co_return;
}

// A base listed first, so that the application exists before any member needs it.
struct GuiFirst {
    GuiFirst() { vz::testing::ensureGuiApplication(); }
};

class PopoverState {
public:
    PopoverState()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = mixedKokoroCatalog();
        state = std::make_unique<AppState>(std::move(env));
        auto previewDependencies = VoicePreviews::Dependencies::fromServices(state->services(), *state);
        previewDependencies.player = [this](BackendVoiceOption voice, bool) {
            return recordPreview(&previews, std::move(voice));
        };
        voicePreviews = std::make_shared<VoicePreviews>(std::move(previewDependencies));
        model = std::make_unique<LightningFavoritesPopoverModel>(
            *state, voicePreviews, [this] { ++dismissals; }, [this] { ++editorOpenings; });
    }
    // Newest first, as the list is kept.
    void favour(std::initializer_list<std::pair<QString, QString>> pairs)
    {
        QList<LightningVoiceFavorite> list;
        for (const auto& [engine, voice] : pairs)
            list.append({engine, voice, QStringLiteral("Gone Engine"), QStringLiteral("Old ") + voice});
        state->voices().setLightningVoiceFavorites(list);
    }

    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::shared_ptr<VoicePreviews> voicePreviews;
    std::unique_ptr<LightningFavoritesPopoverModel> model;
    std::vector<QString> previews;
    int dismissals = 0;
    int editorOpenings = 0;
};

} // namespace vz::test
