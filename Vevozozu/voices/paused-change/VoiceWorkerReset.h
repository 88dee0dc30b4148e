#pragma once
// What follows a voice chosen while nothing plays, from the selection's `chosen` (subscribed in the
// constructor): engines whose workers hold the voice (Chatterbox Turbo, Pocket TTS with an imported voice)
// get them reset in the background and are warmed again afterwards; every other choice warms the idle
// worker at once. Each choice cancels the reset before it and advances the generation, so an older reset
// already past its await does nothing. Main thread only.

#include "Vevozozu/app-state/VoiceWorkerResetting.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationHost.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace vz {

class AppState;
struct AppStateServices;
class IdleEngineWarmUp;
class SelectedVoiceSettings;
class SpeechSynthesizing;
struct SelectedVoiceChoice;

class VoiceWorkerReset final : public QObject, public VoiceWorkerResetting {
    Q_OBJECT
public:
    struct Dependencies {
        AppState& state;
        // Whose choices it follows and whose voice changes it counts.
        SelectedVoiceSettings& selection;
        // Warmed after a choice that needs no reset and after a reset; none: nothing is warmed.
        IdleEngineWarmUp* warmUp = nullptr;
        std::shared_ptr<InteractiveWorkerResetting> workers;
        // Whose runtime epoch a reset advances.
        std::shared_ptr<SpeechSynthesizing> speech;

        // The selection and the speech service from those the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         IdleEngineWarmUp* warmUp,
                                         std::shared_ptr<InteractiveWorkerResetting> workers);
    };
    // Made before read start and the paused read's change, which are handed it and go before it.
    explicit VoiceWorkerReset(Dependencies dependencies, QObject* parent = nullptr);
    VoiceWorkerReset(const VoiceWorkerReset&) = delete;
    VoiceWorkerReset& operator=(const VoiceWorkerReset&) = delete;

    // After `toVoiceID` was selected on `backendID`, naming only the new voice: the one before it is the
    // last one the selection moved away from.
    void resetVoiceWorker(const QString& backendID, const QString& toVoiceID);
    void resetVoiceWorker(const QString& backendID, const QString& fromVoiceID, const QString& toVoiceID);

    TaskHandle<> resetTask() const override { return m_task; }
    void cancelReset() override;
    void dropReset() override;
    // Advanced by every reset, cancel and drop: a reset past its await that sees a newer one does nothing.
    qint64 generation() const { return m_generation; }

private:
    // A choice while nothing plays: a new engine stops the warm-up and the reset under way first. During
    // a read the choice is the paused read's change's.
    void followChoice(const SelectedVoiceChoice& choice);
    void countVoiceChange(const QString& previous, const QString& current);
    static Task<void> run(VoiceWorkerReset* self, QPointer<AppState> state, WeakLifetime alive,
                          QString resetBackendID, InteractiveRuntimeEpoch epoch, qint64 generation,
                          QString selectedBackendID, QString voiceID);
    void scheduleWarmIdleWorker();

    AppState& m_state;
    IdleEngineWarmUp* m_warmUp;
    std::shared_ptr<InteractiveWorkerResetting> m_workers;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    QString m_currentVoiceID;
    QString m_previousVoiceID;
    bool m_changedSinceReset = false;
    TaskHandle<> m_task;
    qint64 m_generation = 0;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: a reset ends with this object
};

} // namespace vz
