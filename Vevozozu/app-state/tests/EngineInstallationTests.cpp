// The engine setup notice and the install action: bundled engines, ready engines, one installation at
// a time, and the texts of success and failure.

#include "SettingsFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/EngineInstallation.h"

namespace vz::test {
namespace {

namespace E = EngineInstallation;

// Runs the install action for the selected engine on a test executor, with a fake speech service
// that can be told to be ready, to succeed or to fail. A test selects an engine, spawns the action
// and lets the executor run until idle, then compares the status line, the setup feedback and the
// busy flag. The fake service and the warm-up callback write to one shared call log, which shows
// what was started and in which order.
class EngineInstallationTest : public SettingsTest {
protected:
    EngineInstallationTest()
    {
        // The hook reads the speech member when it is called, and member initializers have run
        // before this body, so the environment receives the same fake object that the tests
        // adjust.
        customize = [this](AppStateEnvironment& env) {
            BackendDefinition pocket;
            pocket.id = QString(EngineIdentifier::pocketTTS);
            pocket.displayName = QStringLiteral("Pocket TTS");
            // This policy makes the added engine one that has to be installed, in contrast to the
            // bundled one the first test selects.
            pocket.assetAccessPolicy = BackendAssetAccessPolicy::installedLocalPackage;
            env.backends = BackendDefinition::builtInBackends();
            env.backends.append(pocket);
            env.services.ttsService = speech;
        };
    }
    AppState& selecting(QLatin1StringView backendID)
    {
        AppState& s = settingsState();
        // The current voice is passed back unchanged, so the engine is the one thing this call
        // asks to change.
        s.services().voiceSelection->selectBackend(QString(backendID), s.voices().selectedVoiceID());
        return s;
    }
    std::function<void()> warm()
    {
        return [this] { log.calls << QStringLiteral("warm"); };
    }
    void install(AppState& s)
    {
        // Spawning and draining in one step suits tests that look at the end state; those that
        // need two presses or a look midway spawn the action themselves.
        spawn(executor, E::installSelectedBackend(s, s.services().ttsService, warm()));
        executor.runUntilIdle();
    }

    std::shared_ptr<FakeSpeechService> speech = std::make_shared<FakeSpeechService>(log);
};

TEST_F(EngineInstallationTest, kokoroNeedsNoSetup)
{
    AppState& s = selecting(EngineIdentifier::tindrel);
    EXPECT_EQ(E::selectedBackendSetupNotice(s), E::kokoroSetupNotice);
    install(s);
    // For the bundled engine the answer goes to the status line alone: no setup feedback is
    // stored, and the empty log shows neither an installation nor a warm-up.
    EXPECT_EQ(s.status().playbackStatus(),
              QStringLiteral("Kokoro is included with the app and does not require setup."));
    EXPECT_FALSE(s.engines().backendSetupFeedback());
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(EngineInstallationTest, aReadyInstallableEngineHasNoNoticeAndIsOnlyConfirmed)
{
    speech->pocketReady = true;
    AppState& s = selecting(EngineIdentifier::pocketTTS);
    // Although the service is already ready, the notice still asks for installation, because the
    // state has not heard of it yet. The action finds out, adds the engine to the ready set, and
    // the notice disappears.
    EXPECT_EQ(E::selectedBackendSetupNotice(s), E::installNotice);
    install(s);
    EXPECT_TRUE(s.engines().readyBackendIDs().contains(QString(EngineIdentifier::pocketTTS)));
    EXPECT_EQ(E::selectedBackendSetupNotice(s), std::nullopt);
    const QString text = QStringLiteral("Pocket TTS is already ready. No installation was needed.");
    EXPECT_EQ(
        s.engines().backendSetupFeedback(),
        (BackendSetupFeedback{QStringLiteral("Pocket TTS"), BackendSetupFeedbackState::alreadyReady, text}));
    EXPECT_EQ(s.status().playbackStatus(), text);
    EXPECT_FALSE(s.engines().isInstallingBackend());
    // An engine that was ready beforehand is neither installed nor warmed.
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(EngineInstallationTest, anInstallationReportsReadyAndWarmsTheEngine)
{
    AppState& s = selecting(EngineIdentifier::pocketTTS);
    speech->installMessage = QStringLiteral("Pocket TTS is ready.");
    spawn(executor, E::installSelectedBackend(s, s.services().ttsService, warm()));
    // Both presses are queued before the executor runs. The log then holds one install and one
    // warm, in that order, so the second press had no effect.
    spawn(executor, E::installSelectedBackend(s, s.services().ttsService, warm())); // pressed twice
    executor.runUntilIdle();
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("install ") + QString(EngineIdentifier::pocketTTS),
                                      QStringLiteral("warm")}));
    EXPECT_EQ(s.engines().backendSetupFeedback()->state, BackendSetupFeedbackState::ready);
    EXPECT_EQ(s.status().playbackStatus(), QStringLiteral("Pocket TTS is ready."));
    EXPECT_FALSE(s.engines().isInstallingBackend());
}

TEST_F(EngineInstallationTest, aFailedInstallationSaysWhyInBothPlaces)
{
    AppState& s = selecting(EngineIdentifier::pocketTTS);
    speech->installFailure = QStringLiteral("The package could not be verified.");
    spawn(executor, E::installSelectedBackend(s, s.services().ttsService, warm()));
    // Posted after the spawn and before the run, this check takes its turn between two steps of
    // the action; after runUntilIdle the installing texts have already been replaced.
    executor.post([&] {
        // After the yield, before the installation answers: the busy flag and the installing texts.
        EXPECT_TRUE(s.engines().isInstallingBackend());
        EXPECT_EQ(s.engines().backendSetupFeedback()->message,
                  QStringLiteral("Setting up Pocket TTS on this computer."));
        EXPECT_EQ(s.status().playbackStatus(),
                  QStringLiteral("Installing the Pocket TTS runtime and model assets..."));
    });
    executor.runUntilIdle();
    // The failure text joins the engine's display name with the service's own reason, and the same
    // string goes to the status line and the feedback.
    const QString text = QStringLiteral("Pocket TTS install failed: The package could not be verified.");
    EXPECT_EQ(s.status().playbackStatus(), text);
    EXPECT_EQ(s.engines().backendSetupFeedback(),
              (BackendSetupFeedback{QStringLiteral("Pocket TTS"), BackendSetupFeedbackState::failed, text}));
    // The busy flag has to drop on failure too, or the state would go on showing an installation
    // in progress.
    EXPECT_FALSE(s.engines().isInstallingBackend());
    EXPECT_FALSE(log.calls.contains(QStringLiteral("warm")));
}

} // namespace
} // namespace vz::test
