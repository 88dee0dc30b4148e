#include "reader-extension/detail/NativeHostCaller.h"

#include "browser-bridge/BrowserArticleBridgeConstants.h"

namespace vz {

std::optional<NativeHostCaller> NativeHostCaller::fromArguments(const QStringList& arguments)
{
    static const QLatin1StringView chromiumScheme("chrome-extension://");
    if (!arguments.isEmpty() && arguments.front().startsWith(chromiumScheme)) {
        QString id = arguments.front().mid(chromiumScheme.size());
        if (id.endsWith(u'/'))
            id.chop(1);
        if (id.isEmpty() || id.contains(u'/'))
            return std::nullopt;
        return NativeHostCaller{BrowserArticleSource::chrome, id};
    }
    // Firefox: the manifest's absolute path, then the add-on identifier.
    if (arguments.size() >= 2 && arguments[0].startsWith(u'/') &&
        arguments[0].endsWith(QStringLiteral(".json")) && !arguments[1].isEmpty())
        return NativeHostCaller{BrowserArticleSource::firefox, arguments[1]};
    return std::nullopt;
}

QString NativeHostCaller::allowedExtensionID(BrowserArticleSource browser)
{
    switch (browser) {
    case BrowserArticleSource::chrome:
        // Chromium extension identifiers are 32 letters a–p, so the e-mail-style add-on identifier cannot
        // serve there; the shared reader extension is the Chromium extension the host works with.
        return ProductIdentity::sharedReaderChromeExtensionID;
    case BrowserArticleSource::firefox:
    case BrowserArticleSource::zen:
        return BrowserArticleBridgeConstants::extensionID;
    case BrowserArticleSource::safari:
        break;
    }
    return {};
}

} // namespace vz
