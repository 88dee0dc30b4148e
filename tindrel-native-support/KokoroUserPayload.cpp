/*
 * Builds, checks and swaps a folder on disk whose manifest records its files and the weights they
 * came from. A build takes a folder from makeBuildFolder, fills it, and passes it to seal and then
 * commit, in that order: seal lists the files it finds, and commit does no checking of its own.
 * inspect compares sizes and the weights' fingerprint, while verify rereads the listed files and
 * compares digests; both rely on readManifest and listedFile. Nothing is kept in memory between
 * calls, so each answer comes from the disk.
 */
#include "tindrel-native-support/KokoroUserPayload.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/TreeMove.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace vz::KokoroUserPayload {
namespace {

using json = nlohmann::json;

// Regular files below folder, relative paths in name order; links and special files are left out.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Directory iteration has no fixed order, and inspect() compares fingerprints as JSON arrays,
    // element by element. Without the sort, unchanged weights could look changed.
    files.sort();
    return files;
}

// What the payload was built from: each weights file's size and modification time. The download and
// the fetching script write every file anew, so a new copy of the weights always differs.
json weightsFingerprint(const QString& weightsFolder)
{
    json entries = json::array();
    for (const QString& relative : filesBelow(weightsFolder)) {
        const QFileInfo info(QDir(weightsFolder).filePath(relative));
        entries.push_back({{"path", relative.toStdString()},
                           {"size", info.size()},
                           {"modified", info.lastModified().toMSecsSinceEpoch()}});
    }
    return entries;
}

Result<QByteArray, QString> fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData() reads the device to its end piece by piece, so a large weights file is not held in
    // memory whole. It returns false when reading stops early.
    if (!hash.addData(&file))
        return fail(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    // The digest is 64 lower-case hex characters. verify() compares bytes, so the manifest has to
    // hold the same form.
    return hash.result().toHex();
}

Result<json, QString> readManifest(const QString& payloadFolder)
{
    QFile file(QDir(payloadFolder).filePath(manifestFileName));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the payload has no manifest (an interrupted build)"));
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, text that does not parse gives a discarded value. That value is
    // not an object, so an empty or cut-off manifest ends in the malformed branch below.
    json manifest = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // The object test comes first because value() throws on other types. A missing schemaVersion
    // reads as 0 and is refused.
    if (!manifest.is_object() || manifest.value("schemaVersion", 0) != 1 || !manifest.contains("files") ||
        !manifest["files"].is_array() || !manifest.contains("weights"))
        return fail(QStringLiteral("the payload's manifest is malformed"));
    return manifest;
}

// The listed path as a file inside the folder, or nothing for a path that would leave it.
std::optional<QString> listedFile(const QString& folder, const json& entry)
{
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
        return std::nullopt;
    const QString relative = QString::fromStdString(entry["path"].get<std::string>());
    // cleanPath() resolves ".." by text alone, before the prefix test. With the folder "/d/p", the
    // entry "../x" becomes "/d/x" and is refused, and "a/../b" becomes "/d/p/b" and passes. The
    // slash added to the prefix keeps out "../p2/x", which becomes "/d/p2/x".
    const QString path = QDir::cleanPath(QDir(folder).filePath(relative));
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
        !path.startsWith(QDir::cleanPath(folder) + u'/'))
        return std::nullopt;
    return path;
}

} // namespace

bool holdsWeights(const QString& weightsFolder)
{
    const QDir dir(weightsFolder);
    // Two layouts are accepted, each a network with its companion JSON file, and both need the
    // voices folder. Only presence is tested, not content.
    const bool checkpoint = QFileInfo(dir.filePath(QStringLiteral("kokoro-v1_0.pth"))).isFile() &&
                            QFileInfo(dir.filePath(QStringLiteral("config.json"))).isFile();
    const bool onnx = QFileInfo(dir.filePath(QStringLiteral("onnx/model.onnx"))).isFile() &&
                      QFileInfo(dir.filePath(QStringLiteral("tokenizer.json"))).isFile();
    return (checkpoint || onnx) && QFileInfo(dir.filePath(QStringLiteral("voices"))).isDir();
}

Inspection inspect(const QString& payloadFolder, const QString& weightsFolder)
{
    using State = Inspection::State;
    // A replacement of either folder cut off (a commit, a download of the weights) is put right first,
    // so that what is looked at is one whole folder; what cannot be put right shows as below.
    (void)finishTreeReplacement(payloadFolder);
    (void)finishTreeReplacement(weightsFolder);
    const QFileInfo folder(payloadFolder);
    // exists() follows links, so it is false for a link whose target is gone. The second test
    // sends such a link on to be reported as damaged, not absent.
    if (!folder.exists() && !folder.isSymLink())
        return {State::absent, {}};
    if (folder.isSymLink() || !folder.isDir())
        return {State::damaged, QStringLiteral("the payload is not a folder")};
    auto manifest = readManifest(payloadFolder);
    if (!manifest)
        return {State::damaged, manifest.error()};
    for (const json& entry : (*manifest)["files"]) {
        const auto path = listedFile(payloadFolder, entry);
        if (!path || !entry.contains("size") || !entry["size"].is_number_integer())
            return {State::damaged, QStringLiteral("the payload's manifest is malformed")};
        const QFileInfo info(*path);
        // isFile() and size() answer for a link's target, so a link has to be refused separately.
        if (info.isSymLink() || !info.isFile() || info.size() != entry["size"].get<qint64>())
            return {State::damaged, QStringLiteral("%1 is missing or has another size").arg(*path)};
    }
    // Damage is looked for before staleness, so a payload that is both is reported as damaged.
    if (!holdsWeights(weightsFolder))
        return {State::stale, QStringLiteral("the weights it was built from are gone")};
    // The comparison covers path, size and time of every weights file, so adding or removing one
    // also makes the payload stale.
    if ((*manifest)["weights"] != weightsFingerprint(weightsFolder))
        return {State::stale, QStringLiteral("the weights changed since it was built")};
    return {State::current, {}};
}

Status<QString> seal(const QString& builtFolder, const QString& weightsFolder)
{
    json files = json::array();
    for (const QString& relative : filesBelow(builtFolder)) {
        // A manifest left by an earlier seal is replaced below, so a size and digest listed for it
        // would not hold afterwards.
        if (relative == manifestFileName)
            continue;
        const QString path = QDir(builtFolder).filePath(relative);
        auto digest = fileDigest(path);
        if (!digest)
            return fail(digest.error());
        files.push_back({{"path", relative.toStdString()},
                         {"size", QFileInfo(path).size()},
                         {"sha256", digest->toStdString()}});
    }
    const json manifest{
        {"schemaVersion", 1}, {"weights", weightsFingerprint(weightsFolder)}, {"files", std::move(files)}};
    QString error;
    if (!writeFileAtomically(QDir(builtFolder).filePath(manifestFileName),
                             QByteArray::fromStdString(manifest.dump(1) + "\n"), &error))
        return fail(error);
    return Unit{};
}

Status<QString> verify(const QString& payloadFolder)
{
    auto manifest = readManifest(payloadFolder);
    if (!manifest)
        return fail(manifest.error());
    for (const json& entry : (*manifest)["files"]) {
        const auto path = listedFile(payloadFolder, entry);
        // This needs the digest where inspect() needs the size; neither asks for the other's
        // member.
        if (!path || !entry.contains("sha256") || !entry["sha256"].is_string())
            return fail(QStringLiteral("the payload's manifest is malformed"));
        auto digest = fileDigest(*path);
        if (!digest)
            return fail(digest.error());
        const QByteArray expected = QByteArray::fromStdString(entry["sha256"].get<std::string>());
        if (*digest != expected)
            return fail(QStringLiteral("%1 has the SHA-256 digest %2, not %3")
                            .arg(*path, QString::fromLatin1(*digest), QString::fromLatin1(expected)));
    }
    return Unit{};
}

Result<QString, QString> makeBuildFolder(const QString& payloadFolder)
{
    const QFileInfo target(payloadFolder);
    QDir parent(target.absolutePath());
    if (!parent.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("Could not create the folder %1.").arg(parent.path()));
    // For a payload folder named "p" the prefix is ".p." and the build folder is ".p.build-" plus
    // a UUID. Names that start with a dot are hidden on Unix, hence QDir::Hidden in the listing.
    // The pattern takes in every sibling folder with this prefix, including one still being built
    // in, so only one build per payload may run at a time.
    const QString prefix = QStringLiteral(".%1.").arg(target.fileName());
    for (const QString& leftover :
         parent.entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(parent.filePath(leftover)).removeRecursively();
    const QString folder = parent.filePath(prefix + QStringLiteral("build-") +
                                           QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Could not create the folder %1.").arg(folder));
    return folder;
}

Status<QString> commit(const QString& sealedFolder, const QString& payloadFolder)
{
    if (auto replaced = replaceTree(sealedFolder, payloadFolder); !replaced)
        return fail(
            QStringLiteral("Could not move the payload into %1: %2").arg(payloadFolder, replaced.error()));
    return Unit{};
}

} // namespace vz::KokoroUserPayload
