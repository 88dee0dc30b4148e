// Which engines count as ready, and the two permission requests: guidance, prompts, states and the
// status texts of each desktop session.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"

namespace vz::test {
namespace {

namespace R = ReadinessAndPermissions;

// Sets up a state over fake services, runs the readiness and permission operations on it, and
// compares the state's groups with the answers the fakes gave. Readiness tests hand in a list of
// engines, refresh, and read back the set of ready IDs. Permission tests set the privacy and
// guidance answers, make one request, then check the order of the privacy calls, the guidance
// shown, the stored permission state and the capture status. Both fixtures install their fakes
// through `customize`, which runs once when the state is first built, so it has to be assigned
// before the first settingsState() call. The closing text test needs no state.
BackendDefinition engine(QLatin1StringView id, BackendAssetAccessPolicy policy)
{
    BackendDefinition d;
    d.id = QString(id);
    d.displayName = QString(id);
    d.assetAccessPolicy = policy;
    return d;
}

class ReadinessTest : public SettingsTest {
protected:
    // The state is built on the first settingsState() call and kept for the whole test. A second
    // call of this method in one test would return that same state, still with the first list of
    // engines.
    AppState& withEngines(QList<BackendDefinition> backends)
    {
        // The list is captured by value because the lambda stays in `customize` after this call
        // has returned. `assets` is read through `this` when the state is built.
        customize = [this, backends](AppStateEnvironment& env) {
            env.backends = backends;
            env.services.ttsService = assets;
        };
        return settingsState();
    }
    // Shared with the state's services, so a test can change an answer between two refreshes
    // without building a new state.
    std::shared_ptr<FakeSpeechService> assets = std::make_shared<FakeSpeechService>(log);
};

using Policy = BackendAssetAccessPolicy;
const auto unknownID = QLatin1StringView("someone_else");

TEST_F(ReadinessTest, bundledEnginesAndKokoroAreReadyOthersByTheirAssets)
{
    // Each engine takes a different route to its answer. `tindrel` is ready although its policy is
    // installedLocalPackage, the unknown one is ready by its directBundled policy, and the last
    // two depend on what the speech service says of their assets.
    AppState& s = withEngines({engine(EngineIdentifier::tindrel, Policy::installedLocalPackage),
                               engine(unknownID, Policy::directBundled),
                               engine(EngineIdentifier::pocketTTS, Policy::installedLocalPackage),
                               engine(EngineIdentifier::chatterboxTurbo4Bit, Policy::installedLocalPackage)});
    // A status that is neither ready nor the fake's default, to show that damaged assets do not
    // count as ready. `pocketReady` is still false here, so two of the four engines remain.
    assets->chatterbox = NativeChatterboxAssetStatus::repairRequired;
    R::refreshReadyBackendIDs(s, *s.services().ttsService);
    EXPECT_EQ(s.engines().readyBackendIDs(),
              (BackendIDSet{QString(EngineIdentifier::tindrel), QString(unknownID)}));

    // The answers are asked anew at each refresh: the two engines that were ready stay, and these
    // two join them, which makes 4.
    assets->pocketReady = true;
    assets->chatterbox = NativeChatterboxAssetStatus::ready;
    R::refreshReadyBackendIDs(s, *s.services().ttsService);
    EXPECT_EQ(s.engines().readyBackendIDs().size(), 4);
}

TEST_F(ReadinessTest, anUnknownInstallableEngineIsNeverReady)
{
    AppState& s = withEngines({engine(unknownID, Policy::installedLocalPackage)});
    // Set to true so that the test would fail if another engine's positive answer were applied to
    // an ID the rule does not know.
    assets->pocketReady = true;
    R::refreshReadyBackendIDs(s, *s.services().ttsService);
    EXPECT_TRUE(s.engines().readyBackendIDs().isEmpty());
}

TEST_F(ReadinessTest, anUnchangedSetNotifiesNobody)
{
    AppState& s = withEngines(BackendDefinition::builtInBackends());
    // This first refresh brings the set to its settled value before the signal is connected, so
    // the counter sees the second refresh alone.
    R::refreshReadyBackendIDs(s, *s.services().ttsService);
    int notified = 0;
    QObject::connect(&s.engines(), &EngineSetup::readyBackendIDsChanged, [&] { ++notified; });
    R::refreshReadyBackendIDs(s, *s.services().ttsService);
    EXPECT_EQ(notified, 0);
    // A count of 0 could also come from a refresh that never filled the set, so the content is
    // checked too. With the fake's default answers only `tindrel` is ready.
    EXPECT_EQ(s.engines().readyBackendIDs(), BackendIDSet{QString(EngineIdentifier::tindrel)});
}

// Answers from fields the test sets and records each check, prompt and request in order.
// sessionType() is not recorded, so the expected call lists stay free of it.
class FakePrivacy final : public PrivacyAccess {
public:
    DesktopSessionType sessionType() const override { return session; }
    // The silent check and the prompting call have separate answers. `trusted` false with
    // `trustedAfterPrompt` true plays a user who grants access in the prompt; prompting does not
    // change the answer of a later silent check.
    bool isAccessibilityTrusted(bool prompt) override
    {
        calls << (prompt ? QStringLiteral("axPrompt") : QStringLiteral("axCheck"));
        return prompt ? trustedAfterPrompt : trusted;
    }
    bool screenCaptureAccessAvailable() override
    {
        calls << QStringLiteral("screenCheck");
        // Answers are used up from the front, and an empty list means no access. {false, true}
        // gives false, then true, and false from the third check on.
        return screenAnswers.isEmpty() ? false : screenAnswers.takeFirst();
    }
    bool requestScreenCaptureAccess() override
    {
        calls << QStringLiteral("screenRequest");
        return requestGrants;
    }
    // Reports that the settings could not be opened; the missing-access test still expects the
    // usual status text after it.
    bool openScreenCaptureSettings() override
    {
        calls << QStringLiteral("openSettings");
        return false;
    }

    DesktopSessionType session = DesktopSessionType::x11;
    bool trusted = false;
    bool trustedAfterPrompt = false;
    QList<bool> screenAnswers;
    bool requestGrants = false;
    QStringList calls;
};

// Plays the user's reply to the guidance: `proceed` false stands for dismissing it. The kinds are
// recorded in the order shown.
class FakeGuidance final : public PermissionGuidancePresenting {
public:
    bool presentGuidance(PermissionGuidanceKind kind) override
    {
        shown << kind;
        return proceed;
    }
    QList<PermissionGuidanceKind> shown;
    bool proceed = true;
};

class PermissionTest : public SettingsTest {
protected:
    PermissionTest()
    {
        customize = [this](AppStateEnvironment& env) {
            env.services.privacyAccess = privacy;
            env.services.permissionGuidancePresenter = guidance;
        };
    }
    std::shared_ptr<FakePrivacy> privacy = std::make_shared<FakePrivacy>();
    std::shared_ptr<FakeGuidance> guidance = std::make_shared<FakeGuidance>();
};

TEST_F(PermissionTest, trustedAccessibilityShowsNoGuidanceButStillPromptsOnce)
{
    // The silent check must succeed for the guidance to be skipped, and the prompting call that
    // follows must succeed as well, since its answer can decide the stored state, as
    // accessibilityGrantedByThePrompt shows.
    privacy->trusted = privacy->trustedAfterPrompt = true;
    AppState& s = settingsState();
    R::requestAccessibilityPermission(s.permissions(), s.status(), *s.services().privacyAccess,
                                      *s.services().permissionGuidancePresenter);
    EXPECT_TRUE(guidance->shown.isEmpty());
    EXPECT_EQ(privacy->calls, (QStringList{"axCheck", "axPrompt"}));
    EXPECT_EQ(s.permissions().accessibilityPermissionState(), AccessibilityPermissionState::granted);
    EXPECT_EQ(s.status().captureStatus(), QStringLiteral("Accessibility access is enabled."));
}

TEST_F(PermissionTest, dismissedGuidanceLeavesOnlyTheExplanation)
{
    guidance->proceed = false;
    AppState& s = settingsState();
    R::requestAccessibilityPermission(s.permissions(), s.status(), *s.services().privacyAccess,
                                      *s.services().permissionGuidancePresenter);
    EXPECT_EQ(guidance->shown, QList{PermissionGuidanceKind::readSelection});
    // No "axPrompt" may follow: dismissing the guidance ends the request before the system is
    // asked to prompt.
    EXPECT_EQ(privacy->calls, QStringList{"axCheck"});
    // The expected text comes from the presenter itself, so rewording the explanation does not
    // break this test.
    EXPECT_EQ(s.status().captureStatus(), guidance->explanation(PermissionGuidanceKind::readSelection));
    EXPECT_EQ(s.permissions().accessibilityPermissionState(), AccessibilityPermissionState::notGranted);
}

TEST_F(PermissionTest, accessibilityGrantedByThePrompt)
{
    // `trusted` stays false, so the grant can only come from the prompting call's answer.
    privacy->trustedAfterPrompt = true;
    AppState& s = settingsState();
    R::requestAccessibilityPermission(s.permissions(), s.status(), *s.services().privacyAccess,
                                      *s.services().permissionGuidancePresenter);
    EXPECT_EQ(s.permissions().accessibilityPermissionState(), AccessibilityPermissionState::granted);
    EXPECT_EQ(s.status().captureStatus(), QStringLiteral("Accessibility access is enabled."));
}

TEST_F(PermissionTest, screenCaptureGrantedOnTheSecondCheckOpensNoSettings)
{
    // The first answer leads to the request and the second ends it. `requestGrants` stays false,
    // so the granted state comes from the second check and not from what the request returned.
    privacy->screenAnswers = {false, true};
    AppState& s = settingsState();
    R::requestScreenRecordingPermission(s.permissions(), s.status(), *s.services().privacyAccess,
                                        *s.services().permissionGuidancePresenter);
    EXPECT_EQ(privacy->calls, (QStringList{"screenCheck", "screenRequest", "screenCheck"}));
    EXPECT_EQ(s.permissions().screenRecordingPermissionState(), ScreenRecordingPermissionState::granted);
    EXPECT_EQ(s.status().captureStatus(), QStringLiteral("Screen Recording access is enabled."));
}

TEST_F(PermissionTest, screenCaptureStillMissingOpensTheSettingsAndSaysSo)
{
    // Wayland is not the fake's default, and its text for missing access differs from the X11 one,
    // so the status below also shows that the session type reached the text. `screenAnswers` is
    // empty, so both checks fail.
    privacy->session = DesktopSessionType::wayland;
    AppState& s = settingsState();
    R::requestScreenRecordingPermission(s.permissions(), s.status(), *s.services().privacyAccess,
                                        *s.services().permissionGuidancePresenter);
    EXPECT_EQ(privacy->calls, (QStringList{"screenCheck", "screenRequest", "screenCheck", "openSettings"}));
    EXPECT_EQ(guidance->shown, QList{PermissionGuidanceKind::ocrCapture});
    EXPECT_EQ(s.permissions().screenRecordingPermissionState(), ScreenRecordingPermissionState::notGranted);
    EXPECT_EQ(s.status().captureStatus(),
              R::screenRecordingPermissionStatus(false, DesktopSessionType::wayland));
}

TEST(PermissionTexts, perSessionType)
{
    using T = DesktopSessionType;
    // These texts are the same in both sessions. Only the missing Screen Recording text depends on
    // the session, so its two versions are compared in full after the loop.
    for (T session : {T::x11, T::wayland}) {
        EXPECT_EQ(R::accessibilityPermissionStatus(true, session),
                  QStringLiteral("Accessibility access is enabled."));
        EXPECT_EQ(R::screenRecordingPermissionStatus(true, session),
                  QStringLiteral("Screen Recording access is enabled."));
        EXPECT_EQ(R::accessibilityPermissionStatus(false, session),
                  QStringLiteral("Accessibility prompt requested. If it does not appear, enable assistive "
                                 "technologies for Vevozozu in Settings > Accessibility."));
        // The other platform's settings never appear.
        EXPECT_FALSE(R::screenRecordingPermissionStatus(false, session).contains(QStringLiteral("macOS")));
        EXPECT_FALSE(
            R::screenRecordingPermissionStatus(false, session).contains(QStringLiteral("System Settings")));
    }
    EXPECT_EQ(R::screenRecordingPermissionStatus(false, T::x11),
              QStringLiteral(
                  "Screen Recording prompt requested. If the system does not enable it immediately, allow "
                  "Vevozozu in Settings > Privacy > Screen Recording, then reopen the app and retry OCR "
                  "Capture."));
    EXPECT_EQ(R::screenRecordingPermissionStatus(false, T::wayland),
              QStringLiteral(
                  "Screen Recording prompt requested. If the system does not enable it immediately, make "
                  "sure the desktop's screenshot portal is installed and allows Vevozozu, then reopen the "
                  "app and retry OCR Capture."));
}

} // namespace
} // namespace vz::test
