#pragma once
// SHA-256 through the system's libcrypto, which picks the processor's fastest form (SHA extensions or
// vector units) at run time; several times faster than a portable implementation on large payloads.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace vz {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // The 32-byte digest; the hasher then starts over.
    QByteArray result();
    // 64 lowercase hexadecimal characters.
    QString hexResult();

    static QByteArray hash(QByteArrayView bytes);
    static QString hexHash(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace vz
