#pragma once
// The release list the updater reads, and its checks. The feed is JSON:
//
//   {"releases": [{"release": "<release record as JSON text>", "signature": "<base64>"}, ...]}
//
// where each signature is an Ed25519 signature of the release text's UTF-8 bytes, made with the
// publisher's private key (never in this repository) and checked against the public key of the
// settings. The record is read only after its signature holds, so nothing unsigned reaches the parser:
//
//   {"version": "0.2.0", "downloadURL": "https://…", "notesURL": "https://…", "title": "…"}

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vz {

struct UpdateRelease {
    QString version;  // dotted numbers, "0.2.0"
    QUrl downloadURL; // https
    std::optional<QUrl> notesURL;
    std::optional<QString> title;
    bool operator==(const UpdateRelease&) const = default;
};

struct UpdateFeedContent {
    std::vector<UpdateRelease> verifiedReleases; // in feed order
    int rejectedCount = 0;                       // entries whose signature or record failed
    bool operator==(const UpdateFeedContent&) const = default;
};

namespace UpdateFeed {
// The 32-byte key from its base64 text, or the reason it is not one.
Result<QByteArray, QString> decodePublicKey(const QString& base64);
// Fails only when the feed itself is not a release list.
Result<UpdateFeedContent, QString> verify(const QByteArray& feed, const QByteArray& publicKey);
// -1, 0 or 1; nothing when either is not a dotted run of numbers.
std::optional<int> compareVersions(const QString& a, const QString& b);
// The newest release later than currentVersion.
std::optional<UpdateRelease> newestReleaseAfter(const std::vector<UpdateRelease>& releases,
                                                const QString& currentVersion);
// The publisher's side, for the signing tool and tests: a key pair and a signed feed entry.
struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair generateKeyPair();
QByteArray sign(const QByteArray& message, const QByteArray& secretKey);
} // namespace UpdateFeed

} // namespace vz
