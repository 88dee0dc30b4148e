#include "browser-bridge/BrowserArticleBridgeError.h"

namespace vz {

QString BrowserArticleBridgeError::description() const
{
    switch (kind) {
    case Kind::invalidMessage:
        return QStringLiteral("Invalid browser article message: ") + text;
    case Kind::invalidRequestType:
        return QStringLiteral("Unsupported browser article message type: ") + text;
    case Kind::incompleteNativeMessageFrame:
        return QStringLiteral("Native messaging frame ended early: expected %1 bytes, got %2.")
            .arg(expected)
            .arg(actual);
    case Kind::missingTitle:
        return QStringLiteral("Browser article message did not include a readable title.");
    case Kind::missingArticleText:
        return QStringLiteral("Browser article message did not include readable article text.");
    case Kind::invalidNativeMessageFrame:
        return QStringLiteral("Native messaging frame was invalid.");
    case Kind::messageTooLarge:
        return QStringLiteral("Browser article message is too large: %1 bytes, at most %2.")
            .arg(actual)
            .arg(expected);
    }
    return {};
}

} // namespace vz
