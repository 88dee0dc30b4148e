// Speaks text through the speech service as the application does (its speech text normaliser, then a
// kestrine process over a payload and the client's synthesize call) and writes each reply as a 24 kHz
// mono 16-bit WAV file:
//   vz_speak [--voice af_sarah] [--language en-US] [--payload DIR] [--normalize off] --text "Some text."
//            --out FILE.wav
//   vz_speak [...] --batch LIST.tsv --out FOLDER      (LIST: one "id<TAB>text" a line → FOLDER/id.wav)
// DIR is a resource root holding TindrelNativeAssets/model.tindrel-vell, or that payload folder itself;
// without it the build's own payload is used. One service process serves the whole batch, so the
// model loads once. Prints a line for each: id, audio seconds, synthesis seconds, the normalised text.
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/async/QtLoopAwait.h"
#include "platform/audio/AudioFile.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelBundledAssets.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace vz;

namespace {

struct Utterance {
    QString id;
    QString text;
    QString outputPath;
};

int usage(const char* problem)
{
    std::fprintf(stderr,
                 "vz_speak: %s\nusage: vz_speak [--voice V] [--language L] [--payload DIR] "
                 "(--text T --out FILE.wav | --batch LIST.tsv --out FOLDER)\n",
                 problem);
    return 64;
}

// The resource root the service takes: DIR itself, or the root two levels above a payload folder.
std::optional<QString> resourceRoot(const QString& given)
{
    const QString bundle = TindrelBundledAssetResolver::bundleDirectoryName;
    const QString package = TindrelVellRuntime::assetPackageID;
    QDir dir(given);
    if (dir.exists(bundle + QLatin1Char('/') + package))
        return dir.absolutePath();
    const QFileInfo info(given);
    if (info.fileName() == package && info.dir().dirName() == bundle) {
        QDir root = info.dir();
        root.cdUp();
        return root.absolutePath();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QString voice = QStringLiteral("af_sarah"), language = QStringLiteral("en-US"), payload, text, batch, out;
    bool normalize = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i + 1 >= argc)
            return usage("every option takes a value");
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (arg == QLatin1String("--voice"))
            voice = value;
        else if (arg == QLatin1String("--language"))
            language = value;
        else if (arg == QLatin1String("--payload"))
            payload = value;
        else if (arg == QLatin1String("--text"))
            text = value;
        else if (arg == QLatin1String("--batch"))
            batch = value;
        else if (arg == QLatin1String("--out"))
            out = value;
        else if (arg == QLatin1String("--normalize") &&
                 (value == QLatin1String("on") || value == QLatin1String("off")))
            normalize = value == QLatin1String("on");
        else
            return usage("unknown option");
    }
    if (out.isEmpty() || text.isEmpty() == batch.isEmpty())
        return usage("give --out and one of --text or --batch");

    std::vector<Utterance> utterances;
    if (!batch.isEmpty()) {
        QFile list(batch);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return usage("the batch list cannot be read");
        if (!QDir().mkpath(out))
            return usage("the output folder cannot be made");
        // Ids become file names, so they are held to a plain alphabet.
        static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_.-]{1,80}$"));
        int lineNumber = 0;
        while (!list.atEnd()) {
            ++lineNumber;
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            const QString id = line.left(tab);
            if (tab <= 0 || !idPattern.match(id).hasMatch() || id.startsWith(QLatin1Char('.'))) {
                std::fprintf(stderr, "vz_speak: %s:%d: want \"id<TAB>text\" with a plain id\n",
                             qUtf8Printable(batch), lineNumber);
                return 65;
            }
            utterances.push_back({id, line.mid(tab + 1), QDir(out).filePath(id + QStringLiteral(".wav"))});
        }
    } else {
        utterances.push_back({QStringLiteral("text"), text, out});
    }

    QString root = vz::test::treePath(VZ_TEST_PAYLOAD_ROOT);
    if (!payload.isEmpty()) {
        const auto found = resourceRoot(payload);
        if (!found)
            return usage("--payload names neither a resource root nor a "
                         "TindrelNativeAssets/model.tindrel-vell folder");
        root = *found;
    }
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(), QFile::encodeName(root));
    QtExecutor& executor = processQtExecutor("vz_speak");
    auto client =
        TindrelXPCClient::create(KestrineIdentity::serviceName(), vz::test::treePath(KESTRINE_EXECUTABLE));

    // As a read with the app's default settings: the scalars cleaned, then the normaliser in the voice's
    // language.
    SpeechTextNormalizer normalizer;
    for (Utterance& u : utterances) {
        u.text = SpeechTextNormalizer::normalizeScalars(u.text);
        if (normalize)
            u.text = normalizer.normalize(u.text, language);
    }

    int status = 0;
    auto prepared = awaitOnQtLoop(executor, client->prepare(), 180000);
    if (!prepared.value) {
        std::fprintf(stderr, "vz_speak: the service did not prepare: %s\n",
                     qUtf8Printable(prepared.errorText()));
        status = 69;
    }
    for (const Utterance& u : utterances) {
        if (status)
            break;
        auto synthesis = awaitOnQtLoop(
            executor, client->synthesize(QUuid::createUuid(), u.text, voice, 1.0f, language), 300000);
        if (!synthesis.value) {
            std::fprintf(stderr, "vz_speak: %s: %s\n", qUtf8Printable(u.id),
                         qUtf8Printable(synthesis.errorText()));
            status = 70;
            break;
        }
        auto samples = TindrelNativePCMCodec::decodeFloat32LittleEndian(synthesis.value->pcmData);
        if (!samples.ok() || samples->empty()) {
            std::fprintf(stderr, "vz_speak: %s: the reply held no audio\n", qUtf8Printable(u.id));
            status = 70;
            break;
        }
        if (auto wrote =
                writeWavFile(u.outputPath, *samples, synthesis.value->sampleRate, 1, WavSampleFormat::int16);
            !wrote) {
            std::fprintf(stderr, "vz_speak: %s: %s\n", qUtf8Printable(u.outputPath),
                         qUtf8Printable(wrote.error().message));
            status = 73;
            break;
        }
        QString said = u.text;
        said.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("%s\t%.3f\t%.3f\t%s\n", qUtf8Printable(u.id), synthesis.value->durationSeconds,
                    synthesis.value->serviceSynthesisSeconds, qUtf8Printable(said));
        std::fflush(stdout);
    }
    awaitOnQtLoop(executor, client->retire(QStringLiteral("vz_speak finished")), 10000);
    return status;
}
