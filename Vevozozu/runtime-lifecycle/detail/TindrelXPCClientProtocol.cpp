#include "Vevozozu/runtime-lifecycle/detail/TindrelXPCClientProtocol.h"

#include "tindrel-native-support/TindrelXPCClient.h"

namespace vz {

namespace {
class ConnectionClient final : public TindrelXPCClientProtocol {
public:
    explicit ConnectionClient(std::shared_ptr<TindrelXPCClient> client) : m_client(std::move(client)) {}
    Task<TindrelXPCStatus> status() override { return m_client->status(); }
    Task<void> prepare() override { return m_client->prepare(); }
    Task<TindrelXPCSynthesisResult> synthesize(QUuid requestID, QString text, QString voice, float speed,
                                               QString languageCode) override
    {
        return m_client->synthesize(requestID, std::move(text), std::move(voice), speed,
                                    std::move(languageCode));
    }
    Task<bool> cancel(QUuid requestID) override { return m_client->cancel(requestID); }
    Task<void> retire(QString reason) override { return m_client->retire(std::move(reason)); }
    void invalidate() override { m_client->invalidate(); }
    void invalidateAndWait() override { m_client->invalidateAndWait(); }
    bool serviceExited() const override { return m_client->serviceExited(); }
    void setServiceExitHandler(std::function<void()> handler) override
    {
        m_client->setServiceExitHandler(std::move(handler));
    }

private:
    std::shared_ptr<TindrelXPCClient> m_client;
};
} // namespace

std::shared_ptr<TindrelXPCClientProtocol> makeTindrelXPCClient(const QString& serviceName)
{
    return std::make_shared<ConnectionClient>(TindrelXPCClient::create(serviceName));
}

} // namespace vz
