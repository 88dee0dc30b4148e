#include "Vevozozu/shell/UpdateFeed.h"

#include "Vevozozu/shell/detail/HttpsRequests.h"

#include <QStringList>

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace vz::UpdateFeed {

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not be initialised");
}

std::optional<QString> stringField(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<UpdateRelease> parseRelease(const QByteArray& text)
{
    const auto json = nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto version = stringField(json, "version");
    const auto download = stringField(json, "downloadURL");
    if (!version || !compareVersions(*version, *version) || !download)
        return std::nullopt;
    UpdateRelease release{*version, QUrl(*download, QUrl::StrictMode), std::nullopt,
                          stringField(json, "title")};
    if (!HttpsRequests::isHttps(release.downloadURL))
        return std::nullopt;
    if (const auto notes = stringField(json, "notesURL")) {
        const QUrl url(*notes, QUrl::StrictMode);
        if (HttpsRequests::isHttps(url))
            release.notesURL = url;
    }
    return release;
}

} // namespace

Result<QByteArray, QString> decodePublicKey(const QString& base64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return fail(QStringLiteral("The update public key setting is not an Ed25519 public key in base64."));
    return decoded.decoded;
}

Result<UpdateFeedContent, QString> verify(const QByteArray& feed, const QByteArray& publicKey)
{
    ensureSodium();
    const QString notAList = QStringLiteral("The update feed is not a release list.");
    const auto json = nlohmann::json::parse(feed.constData(), feed.constData() + feed.size(), nullptr, false);
    if (!json.is_object() || !json.contains("releases") || !json["releases"].is_array())
        return fail(notAList);
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return fail(QStringLiteral("The update public key setting is not an Ed25519 public key in base64."));
    UpdateFeedContent content;
    for (const auto& entry : json["releases"]) {
        const auto text = entry.is_object() ? stringField(entry, "release") : std::nullopt;
        const auto signatureText = entry.is_object() ? stringField(entry, "signature") : std::nullopt;
        const auto signature = signatureText
                                   ? QByteArray::fromBase64Encoding(signatureText->toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors)
                                   : QByteArray::FromBase64Result{};
        const QByteArray message = text ? text->toUtf8() : QByteArray();
        const bool signedByKey =
            text && signature && signature.decoded.size() == crypto_sign_BYTES &&
            crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        size_t(message.size()),
                                        reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
        const auto release = signedByKey ? parseRelease(message) : std::nullopt;
        if (release)
            content.verifiedReleases.push_back(*release);
        else
            ++content.rejectedCount;
    }
    return content;
}

std::optional<int> compareVersions(const QString& a, const QString& b)
{
    auto parts = [](const QString& text) -> std::optional<std::vector<qulonglong>> {
        std::vector<qulonglong> numbers;
        for (const QString& part : text.split(u'.')) {
            bool ok = false;
            const qulonglong n = part.toULongLong(&ok);
            if (!ok || part.isEmpty() || !part.front().isDigit())
                return std::nullopt;
            numbers.push_back(n);
        }
        return numbers;
    };
    auto left = parts(a);
    auto right = parts(b);
    if (!left || !right)
        return std::nullopt;
    const std::size_t n = std::max(left->size(), right->size());
    left->resize(n, 0); // "1.2" is "1.2.0"
    right->resize(n, 0);
    if (*left < *right)
        return -1;
    return *left == *right ? 0 : 1;
}

std::optional<UpdateRelease> newestReleaseAfter(const std::vector<UpdateRelease>& releases,
                                                const QString& currentVersion)
{
    std::optional<UpdateRelease> newest;
    for (const UpdateRelease& release : releases) {
        if (compareVersions(release.version, currentVersion).value_or(0) <= 0)
            continue;
        if (!newest || compareVersions(release.version, newest->version).value_or(0) > 0)
            newest = release;
    }
    return newest;
}

KeyPair generateKeyPair()
{
    ensureSodium();
    KeyPair pair{QByteArray(crypto_sign_PUBLICKEYBYTES, 0), QByteArray(crypto_sign_SECRETKEYBYTES, 0)};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray& message, const QByteArray& secretKey)
{
    ensureSodium();
    QByteArray signature(crypto_sign_BYTES, 0);
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

} // namespace vz::UpdateFeed
