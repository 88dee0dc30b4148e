/*
 * Turns an input stream of length-prefixed messages into one framed reply for each, by way of the
 * handler it is given. The loop reads a prefix, then the payload, and hands it on; its state is
 * the position in the input, so one misread frame spoils all that follow.
 */
#include "reader-extension/detail/NativeHostSession.h"

#include "browser-bridge/NativeMessagingCodec.h"
#include "reader-extension/detail/ReaderExtensionHandler.h"

namespace vz {

namespace {

bool reply(std::ostream& out, const BrowserArticleNativeResponse& response)
{
    const auto frame = NativeMessagingCodec::encode(ReaderExtensionHandler::replyJson(response));
    if (!frame)
        return false;
    // The flush sends the reply before the next read blocks, and lets a closed output show in the
    // stream state.
    out.write(frame->constData(), frame->size());
    out.flush();
    return bool(out);
}

bool replyError(std::ostream& out, const BrowserArticleBridgeError& error)
{
    return reply(out, {false, error.description(), std::nullopt});
}

} // namespace

int runNativeHostSession(std::istream& in, std::ostream& out, const NativeHostMessageHandler& handle)
{
    for (;;) {
        char prefix[NativeMessagingCodec::prefixSize];
        in.read(prefix, sizeof prefix);
        const qint64 got = in.gcount();
        // One to three bytes are not a clean end: they go on to decodeLength and are refused.
        if (got == 0)
            return 0;
        const auto length = NativeMessagingCodec::decodeLength(QByteArrayView(prefix, got));
        if (!length) {
            replyError(out, length.error());
            return 1;
        }
        QByteArray payload(*length, Qt::Uninitialized);
        in.read(payload.data(), *length);
        if (in.gcount() < *length) {
            replyError(out, BrowserArticleBridgeError::incompleteNativeMessageFrame(*length, in.gcount()));
            return 1;
        }
        // The browser closed its end: the conversation is over, as when it closes the input.
        if (!reply(out, handle(payload)))
            return 0;
    }
}

} // namespace vz
