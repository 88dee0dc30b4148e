#pragma once
// The one way the shell asks the network for something: HTTPS only, no user name or password in the
// address, redirects only to addresses at least as safe, a stalled transfer ends after a minute, and a
// reply counts only with status 200.

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;

namespace vz::HttpsRequests {

bool isHttps(const QUrl& url);
QNetworkRequest request(const QUrl& url);
// Why a finished reply failed, or nothing when it answered 200.
std::optional<QString> failure(QNetworkReply& reply);

} // namespace vz::HttpsRequests
