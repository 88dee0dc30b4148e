#pragma once
// The bridge's errors; each case carries the sentence reported when it ends a request.

#include <QString>

namespace vz {

struct BrowserArticleBridgeError {
    enum class Kind {
        invalidMessage,
        invalidRequestType,
        incompleteNativeMessageFrame,
        missingTitle,
        missingArticleText,
        invalidNativeMessageFrame,
        // A frame or message above the size the bridge accepts.
        messageTooLarge,
    };

    Kind kind = Kind::invalidNativeMessageFrame;
    QString text;        // invalidMessage: the detail; invalidRequestType: the received type
    qint64 expected = 0; // incompleteNativeMessageFrame: announced bytes; messageTooLarge: the limit
    qint64 actual = 0;   // incompleteNativeMessageFrame: bytes that followed; messageTooLarge: the size

    static BrowserArticleBridgeError invalidMessage(QString detail)
    {
        return {Kind::invalidMessage, std::move(detail)};
    }
    static BrowserArticleBridgeError invalidRequestType(QString type)
    {
        return {Kind::invalidRequestType, std::move(type)};
    }
    static BrowserArticleBridgeError incompleteNativeMessageFrame(qint64 expected, qint64 actual)
    {
        return {Kind::incompleteNativeMessageFrame, {}, expected, actual};
    }
    static BrowserArticleBridgeError missingTitle() { return {Kind::missingTitle}; }
    static BrowserArticleBridgeError missingArticleText() { return {Kind::missingArticleText}; }
    static BrowserArticleBridgeError invalidNativeMessageFrame() { return {Kind::invalidNativeMessageFrame}; }
    static BrowserArticleBridgeError messageTooLarge(qint64 size, qint64 limit)
    {
        return {Kind::messageTooLarge, {}, limit, size};
    }

    QString description() const;
    bool operator==(const BrowserArticleBridgeError&) const = default;
};

} // namespace vz
