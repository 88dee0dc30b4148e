/*
 * Streams bytes into one OpenSSL digest context that is initialised again after each result, so a
 * hasher can serve several messages in turn.
 */
#include "platform/crypto/Sha256.h"

#include <openssl/evp.h>

#include <new>

namespace vz {

struct Sha256::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
    void restart()
    {
        // Also catches a null context from a failed allocation, so a constructor that returns has
        // one ready for data.
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::bad_alloc();
    }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    m_context->restart();
}

// Defined here because unique_ptr's deleter needs the complete Context.
Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(m_context->context, bytes.data(), static_cast<size_t>(bytes.size()));
}

QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->context, reinterpret_cast<unsigned char*>(digest.data()), &length);
    // The buffer has room for OpenSSL's largest digest; SHA-256 sets length to 32, and the
    // uninitialised tail is cut off.
    digest.truncate(static_cast<qsizetype>(length));
    // A finalised context takes no more data until it is initialised again.
    m_context->restart();
    return digest;
}

QString Sha256::hexResult()
{
    return QString::fromLatin1(result().toHex());
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 hasher;
    hasher.addData(bytes);
    return hasher.result();
}

QString Sha256::hexHash(QByteArrayView bytes)
{
    return QString::fromLatin1(hash(bytes).toHex());
}

} // namespace vz
