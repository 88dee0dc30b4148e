#pragma once
// The service side of one connection: its engine, its requests in flight and the voices its last
// prepare admitted. Message handlers are called on the connection's reader thread and return at
// once; everything that waits for the engine runs as a task on the endpoint's executor.

#include "Kestrine/KestrineEngine.h"
#include "platform/ipc/ServiceHost.h"

#include <QMap>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vz {

struct KestrineEndpointEnvironment {
    Executor* executor = nullptr;
    KestrineEngineFactory engineFactory;
    QString serviceResourceRoot; // holds TindrelNativeAssets/model.tindrel-vell
    // The payload laid out from the user's downloaded weights, loaded in place of the shipped models
    // and voices while it is current for the weights folder; empty: the shipped payload only.
    QString userPayloadFolder;
    QString userWeightsFolder;
    // Ends the service's own process; retire calls it 100 ms after its reply.
    std::function<void()> terminateProcess;
    std::function<std::optional<quint64>()> residentMemoryBytes;
};

class KestrineEndpoint : public std::enable_shared_from_this<KestrineEndpoint> {
public:
    static std::shared_ptr<KestrineEndpoint> create(KestrineEndpointEnvironment environment);

    void status(ServiceReply reply);
    void prepare(ServiceReply reply);
    void synthesize(QString requestID, QString text, QString voice, float speed, QString languageCode,
                    ServiceReply reply);
    void cancel(QString requestID, ServiceReply reply);
    void release(ServiceReply reply);
    void retire(QString reason, ServiceReply reply);

    // Decodes one call and hands it to the operation; false for an unknown opcode or arguments of the
    // wrong types, which close the connection.
    bool dispatch(const IpcMessage& call, ServiceReply reply);

    std::size_t activeRequestCount() const;

private:
    explicit KestrineEndpoint(KestrineEndpointEnvironment environment);

    struct ActiveRequest {
        quint64 serial = 0; // tells a newer request under the same identifier from this one
        TaskHandle<> task;
    };

    using Environment = std::shared_ptr<const KestrineEndpointEnvironment>;
    static Task<void> runStatus(std::weak_ptr<KestrineEndpoint> weak, std::shared_ptr<KestrineEngine> engine,
                                Environment environment, ServiceReply reply, qint64 pid);
    static Task<void> runPrepare(std::weak_ptr<KestrineEndpoint> weak, Environment environment,
                                 ServiceReply reply, qint64 pid);
    static Task<void> runRequest(std::weak_ptr<KestrineEndpoint> weak, std::shared_ptr<KestrineEngine> engine,
                                 ServiceReply reply, QString text, QString voiceToken, float speed,
                                 QString languageCode, QString requestID, quint64 serial, qint64 pid);
    void removeRequest(const QString& requestID, quint64 serial);

    // Shared with the tasks, which may outlive the endpoint.
    Environment m_environment;
    qint64 m_pid;

    mutable std::mutex m_lock; // guards the fields below; never held while calling out
    std::shared_ptr<KestrineEngine> m_engine;
    std::map<QString, ActiveRequest> m_activeTasks;
    QMap<QString, QString> m_permittedVoiceTokens;
    quint64 m_nextSerial = 1;
};

} // namespace vz
