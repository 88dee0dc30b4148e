#pragma once
// Test support: an HTTPS server on 127.0.0.1 with a certificate made for the test (openssl), trusted by
// this process only. Serves fixed responses by path and counts the requests.

#include <QByteArray>
#include <QHash>
#include <QSslServer>
#include <QTemporaryDir>
#include <QUrl>

namespace vz::testing {

class LoopbackHttpsServer {
public:
    LoopbackHttpsServer();
    ~LoopbackHttpsServer();

    bool isRunning() const { return m_server.isListening(); }
    const QString& failure() const { return m_failure; }
    QUrl url(const QString& path) const;
    // The PEM file of the server's certificate, for programs that take a CA bundle.
    QString certificatePath() const;

    void serve(const QString& path, QByteArray body, int status = 200);
    int requestCount(const QString& path) const { return m_requests.value(path); }

private:
    struct Response {
        int status = 200;
        QByteArray body;
    };
    void answer(QSslSocket* socket);

    // Made first: the server below initialises TLS for the whole process.
    struct TlsCleanupLeftToExit {
        TlsCleanupLeftToExit();
    } m_tlsCleanupLeftToExit;
    QTemporaryDir m_dir;
    QSslServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
    QHash<QSslSocket*, QByteArray> m_buffers;
    QString m_failure;
};

} // namespace vz::testing
