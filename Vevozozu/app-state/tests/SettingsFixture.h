#pragma once
// A state whose presenters and services are fakes that record what the settings operations asked of
// them, for the settings, readiness and permission tests.

#include "AppStateFixture.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "platform/async/Async.h"

#include <QStringList>

namespace vz::test {

// Every call of a presenter, in order, as one line ("player", "chooser", "statusItem").
struct CallLog {
    QStringList calls;
    qsizetype count(const QString& call) const { return calls.count(call); }
};

class FakeOverlayPresenter final : public ReadNowOverlayPresenting {
public:
    explicit FakeOverlayPresenter(CallLog& log) : m_log(log) {}
    void update(AppState&) override { m_log.calls << QStringLiteral("player"); }

private:
    CallLog& m_log;
};

class FakeConflictPresenter final : public vz::test::ShowsNoChooser {
public:
    explicit FakeConflictPresenter(CallLog& log) : m_log(log) {}
    void refreshAppearance(AppState&) override { m_log.calls << QStringLiteral("chooser"); }

private:
    CallLog& m_log;
};

// Speech-service answers set by the test; the runtime retirement of the shutdown is logged and waits
// `retirementSeconds`.
class FakeSpeechService final : public IdleSpeechService {
public:
    explicit FakeSpeechService(CallLog& log) : m_log(log) {}
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return false; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return {};
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_clock;
    }
    bool nativePocketAssetsAreReady() const override { return pocketReady; }
    NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const override { return chatterbox; }
    QString backendReadiness(const QString& backendID) override
    {
        m_log.calls << QStringLiteral("install ") + backendID;
        if (!installFailure.isEmpty())
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 1, installFailure);
        return installMessage;
    }
    Task<void> shutdownInteractiveRuntime() override
    {
        m_log.calls << QStringLiteral("retire runtimes");
        co_await sleepFor(retirementSeconds);
        m_log.calls << QStringLiteral("runtimes retired");
    }

    bool pocketReady = false;
    NativeChatterboxAssetStatus chatterbox = NativeChatterboxAssetStatus::notReady;
    QString installMessage = QStringLiteral("Installed.");
    QString installFailure;
    double retirementSeconds = 0;

private:
    CallLog& m_log;
    std::shared_ptr<InteractiveRuntimeEpochClock> m_clock = std::make_shared<InteractiveRuntimeEpochClock>();
};

class SettingsTest : public AppStateTest {
protected:
    // Builds the state on first use, after a test has changed `services`.
    AppState& settingsState()
    {
        if (!m_state) {
            AppStateEnvironment env = environment();
            env.services.readNowOverlayPresenter = std::make_shared<FakeOverlayPresenter>(log);
            env.services.readNowPlaybackConflictPresenter = std::make_shared<FakeConflictPresenter>(log);
            if (customize)
                customize(env);
            m_state = std::make_unique<AppState>(std::move(env));
            // What the tray redraws on.
            const auto redraw = [this] { log.calls << QStringLiteral("statusItem"); };
            QObject::connect(&m_state->look(), &PlayerLook::menuBarStatusIconChanged, redraw);
            QObject::connect(&m_state->look(), &PlayerLook::menuBarStatusIconColorChanged, redraw);
        }
        return *m_state;
    }

    CallLog log;
    std::function<void(AppStateEnvironment&)> customize;

private:
    std::unique_ptr<AppState> m_state;
};

} // namespace vz::test
