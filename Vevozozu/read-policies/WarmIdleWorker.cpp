/*
 * Warms the selected engine while nothing is being read, by preparing it and synthesizing a short
 * sample whose audio is deleted afterwards. Scheduling checks the conditions, remembers the engine
 * and voice pair and spawns one delayed task. That task outlives many state changes, so after its
 * waits it checks that the worker still exists, that it was not stopped and that the pair is still
 * the wanted one. At the end it hands the engine back to the idle-unload and memory-pressure
 * logic.
 */
#include "Vevozozu/read-policies/WarmIdleWorker.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "platform/async/Awaitables.h"
#include "shared-identity/ProductIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

TTSServiceWarmIdleSpeech::TTSServiceWarmIdleSpeech(std::shared_ptr<TTSService> service,
                                                   QString generatedAudioFolder)
    : m_service(std::move(service)), m_generatedAudioFolder(std::move(generatedAudioFolder))
{
}

Task<void> TTSServiceWarmIdleSpeech::prepareBackend(QString backendID, QString voiceID, int workerCount)
{
    co_await m_service->prepareBackend(backendID, voiceID, workerCount);
}

Task<PreparedAudioChunk> TTSServiceWarmIdleSpeech::synthesizeChunkAudio(qint64 index, QString text,
                                                                        QString backendID, QString voiceID,
                                                                        QUuid operationID)
{
    // The service takes the text before the index, the reverse of this method's order.
    co_return co_await m_service->synthesizeChunk(text, index, backendID, voiceID, operationID, std::nullopt,
                                                  std::nullopt, std::nullopt);
}

WarmIdleWorker::Dependencies
WarmIdleWorker::Dependencies::fromServices(const AppStateServices& services, AppState& state,
                                           std::shared_ptr<WarmIdleSpeech> speech)
{
    return {state, std::move(speech), services.playlistAudioCacheStore};
}

WarmIdleWorker::WarmIdleWorker(Dependencies dependencies)
    : m_state(dependencies.state), m_speech(std::move(dependencies.speech)),
      m_replayCache(std::move(dependencies.replayCache)), m_tasks(m_state.executor())
{
    m_state.setIdleEngineWarmUp(this);
}

WarmIdleWorker::~WarmIdleWorker()
{
    // Withdrawn only when still registered, so destroying an old worker does not remove a newer
    // one from the state.
    if (m_state.idleEngineWarmUp() == this)
        m_state.setIdleEngineWarmUp(nullptr);
}

QString WarmIdleWorker::warmupSampleText(const QString& backendID)
{
    const QString text =
        QString(ProductIdentity::displayName) +
        QStringLiteral(
            " starts speaking quickly while keeping the first chunk compact. After the kickoff, it can "
            "settle into fuller sentences with less startup lag. This background warmup should stay "
            "lightweight and never block a real read.");
    // Only the first chunk is spoken, cut by the same policy as real reads; the whole sample is
    // used if the chunker returns nothing.
    const auto chunks = defaultReadNowPlaybackPolicy().chunks(text, backendID);
    return chunks.isEmpty() ? text : chunks.front().text;
}

bool WarmIdleWorker::warms(const QString& backendID, const QString& voiceID) const
{
    return m_backendID == backendID && m_voiceID == voiceID;
}

void WarmIdleWorker::cancelWarmUp()
{
    m_task.cancel();
    m_task = {};
    m_backendID.reset();
    m_voiceID.reset();
}

void WarmIdleWorker::scheduleWarmIdleWorker()
{
    if (!m_state.hasStartedServices)
        return;
    auto& unload = m_state.runtimeUnload();
    // A warm-up already scheduled is left as it is here, whereas the conditions below cancel it.
    if (unload.memoryPressure().memoryPressureLookaheadSuspended())
        return;
    // Idle time only: the warm-up's preparation would supersede the synthesis of a read or a preview
    // that holds the engine (a read started before the services did, a voice chosen during a read).
    if (unload.hasInteractiveRuntimeActivity()) {
        cancelWarmUp();
        return;
    }
    const IdleRuntimeUnloadPreference idle = unload.idleRuntimeUnloadPreference();
    // Zero or negative minutes rule out a warm engine, so -5 counts as 0; the "never" preference
    // is tested first, whatever its minutes say.
    if (!idle.isNever() && std::max<qint64>(idle.minutes, 0) == 0) {
        cancelWarmUp();
        return;
    }
    const QString backendID = m_state.voices().selectedBackendID();
    const QString voiceID = m_state.voices().selectedVoiceID();
    if (!BackendDefinition::isCatalogued(backendID) ||
        !m_state.engines().readyBackendIDs().contains(backendID) || voiceID.isEmpty()) {
        cancelWarmUp();
        return;
    }
    // Repeated calls for the same pair do not restart the delay or the synthesis. A finished
    // warm-up has emptied m_task, so a later call can warm again.
    if (warms(backendID, voiceID) && m_task.isValid())
        return;
    // A pending idle unload could remove the engine in the middle of the warm-up; runWarmUp
    // schedules it anew at the end.
    unload.cancelIdleRuntimeUnloadTasks();
    m_task.cancel();
    // Set before the spawn, because the task compares its own pair with these fields to learn
    // whether it was replaced.
    m_backendID = backendID;
    m_voiceID = voiceID;
    m_task = m_tasks.spawn(runWarmUp(this, m_lifetime.weak(), backendID, voiceID, 1));
}

Task<void> WarmIdleWorker::runWarmUp(WarmIdleWorker* self, WeakLifetime alive, QString backendID,
                                     QString voiceID, int count)
{
    const auto cancelled = [](const std::stop_token& token) { return token.stop_requested(); };
    const std::stop_token stop = co_await currentStopToken();
    try {
        // Nothing touches the engine during this delay, so a quick change of voice cancels the
        // earlier warm-up at no cost.
        co_await sleepFor(startDelaySeconds);
    } catch (const CancellationError&) {
        co_return;
    }
    if (cancelled(stop) || !alive)
        co_return;
    bool prepared = false;
    try {
        // A failed preparation is swallowed, because a warm-up is optional. The sample is then
        // skipped, but the loaded state is still refreshed below.
        co_await self->m_speech->prepareBackend(backendID, voiceID, 1);
        prepared = true;
    } catch (...) {
    }
    // The worker may be destroyed during any wait, so the lifetime is tested before self is used
    // again.
    if (!alive)
        co_return;
    if (prepared) {
        if (cancelled(stop))
            co_return;
        try {
            co_await self->synthesizeWarmupChunks(backendID, voiceID, count);
        } catch (...) {
        }
    }
    // When the pair has changed, m_task belongs to a newer warm-up, and going on would clear that
    // one.
    if (!alive || cancelled(stop) || !self->warms(backendID, voiceID))
        co_return;
    bool resident = false;
    try {
        resident = co_await self->m_state.runtimeUnload().refreshInteractiveRuntimeLoadedState();
    } catch (...) {
    }
    if (!alive || cancelled(stop) || !self->warms(backendID, voiceID))
        co_return;
    AppState& state = self->m_state;
    // Emptied so that the next call for this pair is not turned away as already running.
    self->m_task = {};
    state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    // The idle countdown starts only for an engine that is loaded and that no read or preview took
    // over in the meantime.
    if (resident && !state.runtimeUnload().isInteractiveRuntimeInUse())
        state.runtimeUnload().scheduleIdleRuntimeUnload();
}

Task<void> WarmIdleWorker::synthesizeWarmupChunks(QString backendID, QString voiceID, int count)
{
    for (int i = 0; i < count; ++i) {
        // Cancellation is looked at before each chunk, so a stop during one synthesis prevents the
        // next.
        if ((co_await currentStopToken()).stop_requested())
            co_return;
        const PreparedAudioChunk chunk = co_await m_speech->synthesizeChunkAudio(
            0, warmupSampleText(backendID), backendID, voiceID, QUuid::createUuid());
        // The sample is never played, so its file is removed at once instead of piling up in the
        // service's folder.
        discardTemporaryChunkAudio(chunk.audioURL);
    }
}

void WarmIdleWorker::discardTemporaryChunkAudio(const QUrl& audioURL) const
{
    discardGeneratedChunkAudio(m_replayCache.get(), m_speech->generatedAudioFolder(), audioURL);
}

void discardGeneratedChunkAudio(const PlaylistAudioCaching* cache, const QString& folder,
                                const QUrl& audioURL)
{
    if (!audioURL.isLocalFile() || folder.isEmpty())
        return;
    // Only the service's own folder: a file anywhere else (the replay-audio cache included) is kept.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // Canonical paths resolve links and ".." before the comparison, and are empty for a file that
    // does not exist. The added slash keeps a sibling out: with the folder /tmp/audio, the file
    // /tmp/audio-old/a.wav does not match.
    const QString file = QFileInfo(audioURL.toLocalFile()).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return;
    // A second guard for a cache library that lies inside the generated-audio folder: its files
    // pass the prefix test but must stay.
    if (cache && cache->isInsideLibrary(QUrl::fromLocalFile(file)))
        return;
    QFile::remove(file);
}

} // namespace vz
