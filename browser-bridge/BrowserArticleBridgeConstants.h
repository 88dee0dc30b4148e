#pragma once
// The names the bridge shares with browsers and with the main application.

#include "shared-identity/ProductIdentity.h"

#include <QLatin1StringView>

namespace vz::BrowserArticleBridgeConstants {

// The name under which browsers find the native-messaging host.
inline constexpr QLatin1StringView nativeHostName = ProductIdentity::readerBridgeHostName;
// The add-on identifier of the browser extension that may talk to the host.
inline constexpr QLatin1StringView extensionID = ProductIdentity::browserExtensionID;
// Posted after an article was queued; the main application observes it.
inline constexpr QLatin1StringView notificationName = ProductIdentity::browserArticleNotificationName;
// The only request type the bridge accepts.
inline constexpr QLatin1StringView requestType{"browserArticle.readNow"};

} // namespace vz::BrowserArticleBridgeConstants
