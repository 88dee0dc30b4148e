#include "Vevozozu/shell/detail/HttpsRequests.h"

#include "shared-identity/ProductIdentity.h"

#include <QNetworkReply>

namespace vz::HttpsRequests {

bool isHttps(const QUrl& url)
{
    // Credentials in the address would be sent to whoever answers with a 401.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60'000);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString(ProductIdentity::sourceName));
    return request;
}

std::optional<QString> failure(QNetworkReply& reply)
{
    if (reply.error() != QNetworkReply::NoError)
        return reply.errorString();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("The server answered with status %1.").arg(status);
    return std::nullopt;
}

} // namespace vz::HttpsRequests
