/*
 * Sorts a typed address into one verdict, testing for blank, malformed and scheme in turn; only an
 * accepted address keeps its URL.
 */
#include "Vevozozu/web-article/ReadURLAddressResolution.h"

namespace vz {

ReadURLAddressResolution ReadURLAddressResolution::resolve(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {Invalid{}};
    const QUrl url(trimmed, QUrl::StrictMode);
    // "example.com" alone fails here: without a scheme it parses as a path, and the host is empty.
    if (!url.isValid() || url.host().isEmpty())
        return {Invalid{}};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url.userInfo().isEmpty() ? ReadURLAddressResolution{Accepted{url}}
                                        : ReadURLAddressResolution{WithCredentials{}};
    if (scheme == QLatin1String("http"))
        return {Insecure{}};
    return {Invalid{}};
}

} // namespace vz
