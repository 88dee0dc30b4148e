#pragma once
// The Kokoro engine's adapter: drives the Kestrine speech service through one client, checks voices
// against the bundled catalogue, writes each reply as a mono 16-bit WAVE file, moves word timing onto
// the user's text, and lets the service process end when the runtime is retired.
//
// It lives on the loop thread; every call to the service is an await at which other calls on the adapter
// may run, each keyed by its cancellation identifier in the two bookkeeping sets.

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/runtime-lifecycle/detail/TindrelXPCClientProtocol.h"
#include "engine-contracts/TTSEngineAdapter.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vz {

struct TindrelXPCAdapterError {
    static inline const QString domain = QStringLiteral("Vevozozu.TindrelXPCAdapter");
    static inline const QString bundledAssetsUnavailableMessage = QStringLiteral(
        "The signed Kokoro resources could not be loaded. Replace or reinstall the app. If the same "
        "build still fails, report this diagnostic.");
    static DomainError bundledAssetsUnavailable()
    {
        return DomainError(domain, 1, bundledAssetsUnavailableMessage);
    }
};

class TindrelXPCAdapter final : public TTSEngineAdapter,
                                public std::enable_shared_from_this<TindrelXPCAdapter> {
public:
    using ClientFactory =
        std::function<std::shared_ptr<TindrelXPCClientProtocol>(const QString& serviceName)>;
    static inline const QString voiceErrorDomain = QStringLiteral("TindrelXPCAdapter");
    static constexpr int voiceUnavailableCode = 2;
    static inline const QString voiceUnavailableMessage =
        QStringLiteral("The selected Kokoro voice is unavailable in the bundled v0.11.2 catalog.");

    // No connection is opened here. Without a catalogue the bundled one is used (loaded on first synthesis).
    // The chunks' audio files are written on `chunkFileLane`; without one on the loop's next turn.
    static std::shared_ptr<TindrelXPCAdapter>
    create(std::optional<QString> serviceName = std::nullopt,
           ClientFactory clientFactory = &makeTindrelXPCClient,
           std::shared_ptr<const KokoroVoiceCatalog> catalog = nullptr,
           std::shared_ptr<SerialLane> chunkFileLane = nullptr);

    QString backendID() const override { return QString(EngineIdentifier::tindrel); }
    Task<void> prepare() override;
    Task<PreparedAudioChunk> synthesize(EngineAdapterSynthesisRequest request) override;
    Task<void> cancel(QUuid cancellationID) override;
    Task<void> unloadForInteractiveRuntimeRetirement() override;
    Task<bool> isReady() override;
    // Closes every client still open, stored or still preparing, waiting for each connection to fail its
    // calls, and ends the chunk file lane.
    void end() override;
    // Runs on the loop when the service process goes away on its own while prepared; it is started
    // again at once.
    void setServiceExitHandler(std::function<void()> handler) override;

    const QString& serviceName() const { return m_serviceName; }
    bool isPrepared() const { return m_prepared; }
    const QSet<QUuid>& activeSynthesisRequestIDs() const { return m_activeSynthesisRequestIDs; }
    const QSet<QUuid>& requestedCancellations() const { return m_requestedCancellations; }

private:
    TindrelXPCAdapter(QString serviceName, ClientFactory factory,
                      std::shared_ptr<const KokoroVoiceCatalog> catalog,
                      std::shared_ptr<SerialLane> chunkFileLane);
    static Task<void> prepareIn(std::shared_ptr<TindrelXPCAdapter> self);
    static Task<PreparedAudioChunk> synthesizeIn(std::shared_ptr<TindrelXPCAdapter> self,
                                                 EngineAdapterSynthesisRequest request);
    static Task<void> cancelIn(std::shared_ptr<TindrelXPCAdapter> self, QUuid cancellationID);
    static Task<void> unloadIn(std::shared_ptr<TindrelXPCAdapter> self);
    static Task<bool> isReadyIn(std::shared_ptr<TindrelXPCAdapter> self);
    static Task<void> restartIn(std::shared_ptr<TindrelXPCAdapter> self, quint64 retirements);
    // Returns once the restart under way after a service exit, if any, has ended (however it ended): it
    // serves the caller too, which would otherwise start a second service beside it.
    static Task<void> restartEnded(std::shared_ptr<TindrelXPCAdapter> self);
    // Opens and prepares a new client and stores it; spawned, so that every caller waiting for it is
    // served when it ends.
    static Task<void> openIn(std::shared_ptr<TindrelXPCAdapter> self);
    // Returns once the client being opened, if any, is stored or has failed.
    static Task<void> openingEnded(std::shared_ptr<TindrelXPCAdapter> self);
    // Returns once `task` has ended, however it ended; throws only for the caller's own cancellation.
    static Task<void> ended(TaskHandle<void> task);
    void watchServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client, Executor* executor);
    void handleServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client, quint64 retirements,
                           Executor& executor);
    // The stored client's service has gone: logged, closed and told to the owner.
    void noteServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client);
    // Closes a client whose service has gone and lets the next call open a new one.
    void forgetExitedClient(const std::shared_ptr<TindrelXPCClientProtocol>& client);
    // A new client, remembered until it goes so that end() reaches it; throws once ended.
    std::shared_ptr<TindrelXPCClientProtocol> openClient();
    // Drops the stored client and closes it, so its service process really goes away.
    void dropClient();
    void settle(const QUuid& cancellationID);
    // A synthesis whose call failed: a cancelled one ends as cancelled (with the audio it finished, when it
    // says so); any other failure leaves no client trusted and is thrown again.
    [[noreturn]] void failSynthesis(const std::shared_ptr<TindrelXPCClientProtocol>& client,
                                    const EngineAdapterSynthesisRequest& request, std::exception_ptr failure);
    const KokoroVoiceCatalog& catalog() const;

    QString m_serviceName;
    ClientFactory m_clientFactory;
    std::shared_ptr<TindrelXPCClientProtocol> m_client;
    // Every client made, including one a suspended preparation holds before it is stored.
    std::vector<std::weak_ptr<TindrelXPCClientProtocol>> m_openedClients;
    bool m_ended = false;
    bool m_prepared = false;
    QSet<QUuid> m_activeSynthesisRequestIDs;
    QSet<QUuid> m_requestedCancellations;
    std::shared_ptr<const KokoroVoiceCatalog> m_catalog;
    std::shared_ptr<SerialLane> m_chunkFileLane;
    std::function<void()> m_serviceExitHandler;
    // Counts the retirements asked for, so that a service ending after one is not started again.
    quint64 m_retirements = 0;
    TaskHandle<void> m_restart;
    TaskHandle<void> m_opening;
};

} // namespace vz
