#pragma once
// The values that travel from a browser to the inbox and back: the request, the queued envelope, the
// listed inbox item, the reply, and the small records of the application launch. Text is kept exactly
// as received; nothing here trims or shortens it.

#include "platform/core/Identifiers.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace vz {

// The browser that sent an article; raw values "zen", "chrome", "firefox", "safari".
enum class BrowserArticleSource { zen, chrome, firefox, safari };
QString rawValue(BrowserArticleSource source);
// Exactly the four raw values, case-sensitive.
std::optional<BrowserArticleSource> browserArticleSourceFromRawValue(QStringView text);

struct BrowserArticlePayload {
    QString url;
    QString title;
    std::optional<QString> siteName;
    QString contentHTML;
    QString textContent;
    std::optional<QString> tabTitle;
    bool operator==(const BrowserArticlePayload&) const = default;
};

struct BrowserArticleReadRequest {
    QString type;
    std::optional<QString> requestID;
    std::optional<BrowserArticleSource> sourceBrowser;
    BrowserArticlePayload article;
    bool operator==(const BrowserArticleReadRequest&) const = default;
};

// One queued article, the content of one inbox file. A new envelope gets a fresh id and the
// current time unless they are given.
struct BrowserArticleInboxEnvelope {
    QUuid id = newUuid();
    QDateTime receivedAt = QDateTime::currentDateTimeUtc();
    std::optional<QString> requestID;
    std::optional<BrowserArticleSource> sourceBrowser;
    BrowserArticlePayload article;
    bool operator==(const BrowserArticleInboxEnvelope&) const = default;
};

// A pending inbox file as the store lists it; never written as JSON.
struct BrowserArticleInboxItem {
    QUrl fileURL;
    BrowserArticleInboxEnvelope envelope;
    bool operator==(const BrowserArticleInboxItem&) const = default;
};

// The bridge's reply to a sender. inboxID is set whenever the article was written, also when a
// failed launch makes ok false.
struct BrowserArticleNativeResponse {
    bool ok = false;
    QString message;
    std::optional<QString> inboxID;
    bool operator==(const BrowserArticleNativeResponse&) const = default;
};

// Where the main application's program was found. Raw values "environment", "manifest",
// "launchServices", "devFallback"; never encoded as JSON.
enum class BrowserArticleAppBundleResolutionSource { environment, manifest, launchServices, devFallback };
QString rawValue(BrowserArticleAppBundleResolutionSource source);

struct BrowserArticleAppBundleResolution {
    QUrl url;
    BrowserArticleAppBundleResolutionSource source = BrowserArticleAppBundleResolutionSource::environment;
    bool operator==(const BrowserArticleAppBundleResolution&) const = default;
};

// ok: the application runs, or the system accepted the request to start it.
struct BrowserArticleAppLaunchResult {
    bool ok = false;
    QString message;
    bool operator==(const BrowserArticleAppLaunchResult&) const = default;
};

} // namespace vz
