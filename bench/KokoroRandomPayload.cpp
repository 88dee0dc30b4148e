/*
 * Builds a bench payload in two steps: the whole source payload is copied under the resource root,
 * then its two model folders are replaced in the copy, so the source is only read. One entry point
 * generates the networks in a child process, the other copies them, with their voices, from a
 * second payload. Both stop at the first failure, set the error text and leave what was already
 * written in place.
 */
#include "bench/KokoroRandomPayload.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ProcessFacts.h"
#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/tests/RandomKokoroWeights.h"

#include <c10/core/InferenceMode.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace vz::bench {

namespace {

// Walks files only, so empty folders are not recreated, and a missing source folder yields no
// files and counts as success.
bool copyTree(const QString& from, const QString& to, QString* error)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source root is kept: with from /p and to /t, /p/voices/a.bin goes to
        // /t/voices/a.bin.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy never overwrites, so a file already at the target ends the copy with an
        // error.
        if (!QFile::copy(source, target)) {
            *error = QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + target;
            return false;
        }
    }
    return true;
}

bool writeModels(const QString& payload, QString* error)
{
    using namespace vz::ml::kokoro;
    c10::InferenceMode guard;
    const KokoroConfig config;
    // Drawn once, so both parts are folded from the same set of weights.
    const Weights weights = fullSizeBenchWeights(config);
    for (const auto& [folderName, part] : {std::pair{"kokoro_frontend.mlmodelc", Part::frontend},
                                           std::pair{"kokoro_backend.mlmodelc", Part::backend}}) {
        const QString folder = QDir(payload).filePath(QString::fromLatin1(folderName));
        // Clears the copied model first, so none of its files stay beside the new ones.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QByteArray mil =
            QByteArray(torchModelMarker) + (part == Part::frontend ? " frontend\n" : " backend\n");
        // The weights go first: if writing them fails, the emptied folder gets no model.mil.
        if (!writeFileAtomically(QDir(folder).filePath(QString::fromLatin1(mappedWeightsFileName)),
                                 writeWeightsFile(foldWeights(weights, config, part)), error) ||
            !writeFileAtomically(QDir(folder).filePath(QStringLiteral("model.mil")), mil, error))
            return false;
    }
    return true;
}

} // namespace

bool writeRandomKokoroPayload(const QString& payload, const QString& resourceRoot, QString* error)
{
    const QString target =
        QDir(resourceRoot).filePath(QStringLiteral("TindrelNativeAssets/") + QDir(payload).dirName());
    if (!copyTree(payload, target, error))
        return false;
    QByteArray message;
    // The child has its own memory, so its error text comes back as UTF-8 bytes through out
    // instead of being set in *error directly.
    const bool written = ProcessFacts::runInChildProcess(
        [&](QByteArray* out) {
            QString failure;
            const bool ok = writeModels(target, &failure);
            if (!ok)
                *out = failure.toUtf8();
            return ok;
        },
        &message);
    if (!written) {
        *error = QStringLiteral("writing the random Kokoro networks failed: ") + QString::fromUtf8(message);
        return false;
    }
    return true;
}

bool writeKokoroPayloadWithNetworks(const QString& payload, const QString& networks,
                                    const QString& resourceRoot, QString* error)
{
    const QString target =
        QDir(resourceRoot).filePath(QStringLiteral("TindrelNativeAssets/") + QDir(payload).dirName());
    if (!copyTree(payload, target, error))
        return false;
    for (const char* folder : {"kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc"}) {
        const QString to = QDir(target).filePath(QString::fromLatin1(folder));
        // Needed before copyTree, which fails on files that already exist.
        QDir(to).removeRecursively();
        // copyTree would accept a missing folder silently, so model.mil is looked for here.
        if (!QFileInfo(QDir(networks).filePath(QString::fromLatin1(folder)) + QStringLiteral("/model.mil"))
                 .exists()) {
            *error = networks + QStringLiteral(" has no ") + QString::fromLatin1(folder);
            return false;
        }
        if (!copyTree(QDir(networks).filePath(QString::fromLatin1(folder)), to, error))
            return false;
    }
    const QDir voices(QDir(networks).filePath(QStringLiteral("voices")));
    // Without a voices folder the list is empty and the copied voices remain.
    for (const QString& voice : voices.entryList({QStringLiteral("*.bin")}, QDir::Files)) {
        const QString to = QDir(target).filePath(QStringLiteral("voices/") + voice);
        QFile::remove(to);
        if (!QFile::copy(voices.filePath(voice), to)) {
            *error = QStringLiteral("cannot copy ") + voices.filePath(voice);
            return false;
        }
    }
    return true;
}

} // namespace vz::bench
