/*
 * Runs a small HTTPS server for tests: the constructor makes a certificate with the openssl
 * program, installs it on the server and in the process's default client configuration, then
 * listens. Each connection feeds its bytes to answer(), which looks up the response that serve()
 * stored for the path, counts the request and closes. Setup errors are kept as text, so a test
 * should check isRunning() before using url().
 */
#include "LoopbackHttpsServer.h"

#include "platform/crypto/TlsLibraryExit.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace vz::testing {

LoopbackHttpsServer::TlsCleanupLeftToExit::TlsCleanupLeftToExit()
{
    // Before this process first uses TLS: its clients' network thread may still be ending at exit.
    leaveTlsLibraryCleanupToProcessExit();
}

LoopbackHttpsServer::LoopbackHttpsServer()
{
    const QString key = m_dir.filePath("key.pem");
    const QString cert = certificatePath();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    // Also false when openssl cannot be started or takes longer than 30 seconds. Returning here
    // leaves the server not listening, with the reason in m_failure.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_failure = QStringLiteral("openssl could not make a certificate: ") + openssl.readAllStandardError();
        return;
    }
    QFile keyFile(key);
    keyFile.open(QIODevice::ReadOnly);
    const QSslCertificate certificate = QSslCertificate::fromPath(cert).value(0);
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(certificate);
    server.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    server.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(server);

    // Clients of this process trust the test's certificate (and nothing else changes for them).
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(client);

    QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, &m_server, [this] {
        // Takes all waiting connections, since several may be queued by the time the signal is
        // handled.
        while (auto* socket = static_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // No port is given, so the system picks a free one and parallel test runs do not collide.
    if (!m_server.listen(QHostAddress::LocalHost))
        m_failure = m_server.errorString();
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

QString LoopbackHttpsServer::certificatePath() const
{
    return m_dir.filePath("cert.pem");
}

QUrl LoopbackHttpsServer::url(const QString& path) const
{
    // The path goes in last, so an escape in it such as %20 is not taken for a placeholder.
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpsServer::serve(const QString& path, QByteArray body, int status)
{
    // Serving the same path again replaces its earlier response.
    m_responses.insert(path, {status, std::move(body)});
}

void LoopbackHttpsServer::answer(QSslSocket* socket)
{
    // A request may arrive in pieces, so its bytes gather here per socket. A new entry is null,
    // which is when its removal is tied to the socket's end.
    QByteArray& buffer = m_buffers[socket];
    if (buffer.isNull())
        QObject::connect(socket, &QObject::destroyed, &m_server,
                         [this, socket] { m_buffers.remove(socket); });
    buffer += socket->readAll();
    // The blank line ends the headers; a request body is not waited for.
    if (!buffer.contains("\r\n\r\n"))
        return;
    // "GET /a?b=1 HTTP/1.1" gives the path "/a?b=1": the query is part of the lookup key.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    // Counted before the lookup, so requests answered with 404 are included.
    m_requests[path] += 1;
    const Response response = m_responses.value(path, Response{404, "not found"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                      " X\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                      "\r\nConnection: close\r\n\r\n";
    socket->write(head + response.body);
    // Pending data is still sent before the connection closes.
    socket->disconnectFromHost();
}

} // namespace vz::testing
