// Writes a few conversations of framed messages into the folder given, as the host fuzzer's starting
// corpus: one request, two in a row, a request followed by a broken frame.
#include "browser-bridge/NativeMessagingCodec.h"
#include "platform/core/AtomicFile.h"

#include <QDir>
#include <cstdio>

using namespace vz;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vz_native_host_fuzz_seeds <folder>\n");
        return 2;
    }
    const QByteArray request =
        R"({"type":"browserArticle.readNow","requestID":"r-1","sourceBrowser":"chrome","article":{"url":"https://news.example/a","title":"A title","siteName":"News","contentHTML":"<p>Text.</p>","textContent":"Text.","tabTitle":"Tab"}})";
    const QByteArray frame = NativeMessagingCodec::encodePayload(request).value();
    const QList<QByteArray> conversations = {
        frame,
        frame + NativeMessagingCodec::encodePayload(R"({"type":"browserArticle.readNow"})").value(),
        frame + QByteArray("\x40\x00\x00\x00{\"type\":", 12),
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (qsizetype i = 0; i < conversations.size(); ++i)
        if (!writeFileAtomically(folder.filePath(QStringLiteral("seed-%1.frames").arg(i)), conversations[i]))
            return 1;
    return 0;
}
