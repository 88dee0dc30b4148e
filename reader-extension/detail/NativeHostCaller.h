#pragma once
// Who started the host program, from the arguments a browser passes it: browsers of the Chromium family
// pass the caller's origin, "chrome-extension://<id>/"; Firefox passes the path of the host manifest and
// the add-on identifier. The source browser of an article comes from here, never from the message.

#include "browser-bridge/BrowserArticleRecords.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

struct NativeHostCaller {
    BrowserArticleSource browser = BrowserArticleSource::chrome;
    QString extensionID;

    // No caller when the arguments are not a browser's.
    static std::optional<NativeHostCaller> fromArguments(const QStringList& arguments);
    // The one extension each browser's host manifest lets in.
    static QString allowedExtensionID(BrowserArticleSource browser);
    bool isAllowed() const { return extensionID == allowedExtensionID(browser); }

    bool operator==(const NativeHostCaller&) const = default;
};

} // namespace vz
