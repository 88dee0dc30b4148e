#pragma once
// Uses idle time to make the selected engine and voice ready: shortly after the services start, after
// an engine or voice change and after an engine installation, it prepares the engine and synthesises one
// short throwaway chunk, whose file it deletes at once. The task and the engine and voice it warms are its
// own, and the state reaches them as its IdleEngineWarmUp while the worker exists; a superseded task finds
// them changed and ends without touching them. Nothing is warmed while a read or a preview holds the
// engine. Main thread only.

#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class PlaylistAudioCaching;
class TTSService;

// What the warm-up needs of the speech service.
class WarmIdleSpeech {
public:
    virtual ~WarmIdleSpeech() = default;
    virtual Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) = 0;
    // Into a file of the service's choosing, inside generatedAudioFolder().
    virtual Task<PreparedAudioChunk> synthesizeChunkAudio(qint64 index, QString text, QString backendID,
                                                          QString voiceID, QUuid operationID) = 0;
    // The folder where the service writes chunk files nobody asked a place for.
    virtual QString generatedAudioFolder() const = 0;
};

class TTSServiceWarmIdleSpeech final : public WarmIdleSpeech {
public:
    TTSServiceWarmIdleSpeech(std::shared_ptr<TTSService> service, QString generatedAudioFolder);
    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) override;
    Task<PreparedAudioChunk> synthesizeChunkAudio(qint64 index, QString text, QString backendID,
                                                  QString voiceID, QUuid operationID) override;
    QString generatedAudioFolder() const override { return m_generatedAudioFolder; }

private:
    std::shared_ptr<TTSService> m_service;
    QString m_generatedAudioFolder;
};

// Deletes a chunk file inside the speech service's own folder; any other file (the replay-audio cache's
// included) is left alone. A failed deletion is ignored.
void discardGeneratedChunkAudio(const PlaylistAudioCaching* replayCache, const QString& generatedAudioFolder,
                                const QUrl& audioURL);

class WarmIdleWorker final : public IdleEngineWarmUp {
public:
    static constexpr double startDelaySeconds = 0.150;

    struct Dependencies {
        AppState& state;
        std::shared_ptr<WarmIdleSpeech> speech;
        // Whose files a throwaway chunk never removes; none: there are none.
        std::shared_ptr<PlaylistAudioCaching> replayCache;

        // The replay cache from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         std::shared_ptr<WarmIdleSpeech> speech);
    };
    explicit WarmIdleWorker(Dependencies dependencies);
    ~WarmIdleWorker() override;

    TaskHandle<> warmUpTask() const override { return m_task; }
    bool warms(const QString& backendID, const QString& voiceID) const override;
    void cancelWarmUp() override;
    const std::optional<QString>& warmedBackendID() const { return m_backendID; }
    const std::optional<QString>& warmedVoiceID() const { return m_voiceID; }

    // Starts a warm-up of the selected engine and voice unless one for them runs, or stops the worker
    // when nothing may be warmed.
    void scheduleWarmIdleWorker() override;
    // `count` throwaway chunks; an engine the speech service refuses ends the loop with its error.
    Task<void> synthesizeWarmupChunks(QString backendID, QString voiceID, int count);
    // Deletes a chunk file of the speech service's own folder; any other file is left alone.
    void discardTemporaryChunkAudio(const QUrl& audioURL) const;

    // The product's name and a sentence, cut to the engine's first chunk.
    static QString warmupSampleText(const QString& backendID);

private:
    static Task<void> runWarmUp(WarmIdleWorker* self, WeakLifetime alive, QString backendID, QString voiceID,
                                int count);

    AppState& m_state;
    std::shared_ptr<WarmIdleSpeech> m_speech;
    std::shared_ptr<PlaylistAudioCaching> m_replayCache;
    TaskHandle<> m_task;
    std::optional<QString> m_backendID;
    std::optional<QString> m_voiceID;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: a warm-up ends with the worker
};

} // namespace vz
