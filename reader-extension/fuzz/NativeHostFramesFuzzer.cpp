// libFuzzer target: the host's conversation with a browser, frames in and replies out, over an inbox
// in a folder of its own (tools/fuzz runs it). Whatever the bytes: every frame is answered exactly once,
// a broken one last; every reply is a frame of {ok, message, inboxID}; a reply never names a path of the
// machine; and an inbox file exists for every reply that gives one.
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "reader-extension/detail/NativeHostSession.h"
#include "reader-extension/detail/ReaderExtensionHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>

using namespace vz;

namespace {

// Frames the session should answer: whole ones, and one broken one that ends it.
int expectedReplies(QByteArrayView input)
{
    int replies = 0;
    while (!input.isEmpty()) {
        ++replies;
        const auto length = NativeMessagingCodec::decodeLength(input);
        if (!length || input.size() - NativeMessagingCodec::prefixSize < *length)
            break;
        input = input.sliced(NativeMessagingCodec::prefixSize + *length);
    }
    return replies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static InProcessNotificationCenter notifications;
    const QString inboxPath = folder.filePath(QStringLiteral("inbox"));
    const ReaderExtensionHandler handler(
        NativeHostCaller{BrowserArticleSource::firefox,
                         NativeHostCaller::allowedExtensionID(BrowserArticleSource::firefox)},
        [&] {
            return Result<BrowserArticleInboxStore, QString>(
                BrowserArticleInboxStore(QUrl::fromLocalFile(inboxPath)));
        },
        [] {
            return BrowserArticleAppLaunchResult{true, QStringLiteral("Vevozozu is already running.")};
        },
        notifications);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::ostringstream out;
    (void)runNativeHostSession(in, out, [&](QByteArrayView payload) { return handler.handle(payload); });

    QByteArray output = QByteArray::fromStdString(out.str());
    int replies = 0;
    int queued = 0;
    while (!output.isEmpty()) {
        const auto payload = NativeMessagingCodec::decodePayload(output);
        if (!payload)
            std::abort();
        output = output.mid(NativeMessagingCodec::prefixSize + payload->size());
        ++replies;
        const auto reply = nlohmann::json::parse(payload->constBegin(), payload->constEnd(), nullptr, false);
        if (!reply.is_object() || reply.size() != 3 || !reply["ok"].is_boolean() ||
            !reply["message"].is_string() || !(reply["inboxID"].is_null() || reply["inboxID"].is_string()))
            std::abort();
        if (payload->contains(QFile::encodeName(folder.path())))
            std::abort();
        queued += reply["inboxID"].is_string() ? 1 : 0;
    }
    if (replies != expectedReplies(QByteArrayView(input.data(), qsizetype(input.size()))))
        std::abort();
    QDir inbox(inboxPath);
    if (inbox.entryList(QDir::Files).size() != queued)
        std::abort();
    inbox.removeRecursively();
    return 0;
}
