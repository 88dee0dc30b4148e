#pragma once
// Test support: an https server on 127.0.0.1 with a certificate made for the run (openssl), answering one
// request per connection from a responder. A responder that answers nothing leaves the request hanging. A
// path given to stream() is answered with a head and then the same chunk again and again, as the reader
// takes it, up to a bound.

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
                               const QByteArray& headers = {},
                               const QByteArray& contentType = "text/html; charset=utf-8")
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Answers `path` with `head` (status and headers, no length) and `chunk` repeated until `bound` bytes
    // have gone or the reader goes.
    void stream(const QByteArray& path, QByteArray head, QByteArray chunk, qint64 bound)
    {
        m_streams.insert(path, {std::move(head), std::move(chunk), bound});
    }
    // The bytes the streams sent so far.
    qint64 streamedBytes() const { return m_streamed; }

private:
    void answer(QTcpSocket* socket)
    {
        m_pending[socket] += socket->readAll();
        const QByteArray& request = m_pending[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_pending.remove(socket);
        if (const auto stream = m_streams.constFind(path); stream != m_streams.cend()) {
            socket->write(stream->head);
            // Held to what the reader takes: the encrypted side buffers what the plain side hands over.
            auto* tls = qobject_cast<QSslSocket*>(socket);
            const auto more = [this, socket, tls, chunk = stream->chunk, bound = stream->bound] {
                const auto queued = [&] {
                    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
                };
                for (int i = 0; i < 16 && queued() < 4 * chunk.size() && m_streamed < bound; ++i) {
                    socket->write(chunk);
                    m_streamed += chunk.size();
                }
                if (m_streamed >= bound)
                    socket->disconnectFromHost();
            };
            QObject::connect(socket, &QIODevice::bytesWritten, socket, more);
            if (tls)
                QObject::connect(tls, &QSslSocket::encryptedBytesWritten, socket, more);
            more();
            return;
        }
        const auto reply = m_responder(path);
        if (!reply)
            return;
        socket->write(*reply);
        socket->disconnectFromHost();
    }

    struct Stream {
        QByteArray head, chunk;
        qint64 bound = 0;
    };
    Responder m_responder;
    QHash<QByteArray, Stream> m_streams;
    qint64 m_streamed = 0;
    QSslServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    bool m_started = false;
};

} // namespace vz::testing
