#pragma once
// Test support: an https server on 127.0.0.1 with a certificate made for the run (openssl), answering one
// request per connection from a responder. A responder that answers nothing leaves the request hanging.

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace vz::testing {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    static std::optional<TestCertificate> make(const QTemporaryDir& dir, const QString& name)
    {
        const QString key = dir.filePath(name + QStringLiteral(".key")),
                      cert = dir.filePath(name + QStringLiteral(".pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
            return std::nullopt;
        QFile k(key), c(cert);
        if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly))
            return std::nullopt;
        return TestCertificate{QSslCertificate(c.readAll()), QSslKey(k.readAll(), QSsl::Rsa)};
    }
};

class LoopbackHttpsServer {
public:
    // Path of the request -> the whole response, or nothing to leave it unanswered.
    using Responder = std::function<std::optional<QByteArray>(const QByteArray& path)>;

    LoopbackHttpsServer(const TestCertificate& identity, Responder responder)
        : m_responder(std::move(responder))
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(identity.certificate);
        tls.setPrivateKey(identity.key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, [this] {
            while (auto* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_started = m_server.listen(QHostAddress::LocalHost);
    }

    bool started() const { return m_started; }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const char* path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(path));
    }

    static QByteArray response(const QByteArray& status, const QByteArray& body,
                               const QByteArray& headers = {})
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void answer(QTcpSocket* socket)
    {
        m_pending[socket] += socket->readAll();
        const QByteArray& request = m_pending[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        const auto reply = m_responder(request.split(' ').value(1));
        m_pending.remove(socket);
        if (!reply)
            return;
        socket->write(*reply);
        socket->disconnectFromHost();
    }

    Responder m_responder;
    QSslServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    bool m_started = false;
};

} // namespace vz::testing
