/*
 * Locates the service's payload folder and checks its directories, files and JSON before they are
 * used. serviceResourceRoot gives the root, payloadURL adds the payload's path and hands it to
 * checkedModelFolder, and the folder that comes back is what validatedVoiceTokens expects.
 * validatedDirectoryURL is a separate check, for the lexicons and the fallback files. Each check
 * stops at the first problem and returns an error, whose localizedDescription builds the text for
 * the user.
 */
#include "tindrel-native-support/TindrelBundledAssets.h"

#include "platform/core/InstallationLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cmath>

namespace vz {
namespace {

// Starts with a full stop because it is joined straight onto a message or folder path, so the
// texts given to unavailable() carry no closing punctuation.
const QString advice =
    QStringLiteral(". Replace or reinstall the app. If the same build still fails, report this diagnostic.");

QString standardized(const QString& path)
{
    // Works on the text of the path and does not ask the disk whether it exists. With the current
    // directory "/w", "a/../b/" becomes "/w/b". Trailing slashes go, so callers can append
    // "/name".
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// Attributes read without following the last component: a link is never a safe item.
bool isSafeFolder(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isDir();
}

bool isSafeFile(const QString& path)
{
    // isFile() answers for a link's target, so the link test has to stand beside it. A missing
    // path fails isFile().
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

Result<QByteArray, QString> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray data = file.readAll();
    // readAll() has no failure value of its own: after a read error it returns what it got so far.
    // The file's error state tells a short read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return data;
}

// Whether the file is one JSON document that is an object with at least one member.
bool isNonEmptyJSONObject(const QString& path)
{
    const auto read = readBytes(path);
    // accept() checks the grammar of the whole text without building a document, and refuses
    // anything after the first value. The scan below can therefore settle the rest from the first
    // two tokens.
    if (!read || !nlohmann::json::accept(read->constBegin(), read->constEnd()))
        return false;
    const QByteArray& data = *read;
    // A valid document whose first token is "{" is an object; it is empty when "}" follows.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype i = 0;
    while (i < data.size() && isSpace(data[i]))
        ++i;
    if (i == data.size() || data[i] != '{')
        return false;
    ++i;
    while (i < data.size() && isSpace(data[i]))
        ++i;
    // "{ }" stops at "}" and is refused, {"a":1} stops at the quote and passes, and [1] was
    // already refused above.
    return i < data.size() && data[i] != '}';
}

TindrelBundledAssetError unavailable(QString message)
{
    return {std::move(message)};
}

Result<nlohmann::json, QString> readJSON(const QString& path)
{
    const auto data = readBytes(path);
    if (!data)
        return fail(data.error());
    // parse() throws on bad input. Catching here turns that into an ordinary failure, so callers
    // need only test the result.
    try {
        return nlohmann::json::parse(data->constBegin(), data->constEnd());
    } catch (const nlohmann::json::exception& e) {
        return fail(QStringLiteral("The data couldn't be read because it isn't in the correct format (%1)")
                        .arg(QString::fromUtf8(e.what())));
    }
}

bool isIntegral(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return true;
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A number written as 1.0 is parsed as a float and still counts as an integer, while 1.5
        // does not. Infinity equals its own floor, so it needs the separate test.
        return std::isfinite(d) && std::floor(d) == d;
    }
    return false;
}

bool isNonEmptyIntegerMap(const nlohmann::json& value)
{
    // An empty map is refused as well, so a vocabulary without entries counts as malformed.
    if (!value.is_object() || value.empty())
        return false;
    for (const auto& item : value.items()) {
        if (!isIntegral(item.value()))
            return false;
    }
    return true;
}

QString missingKey(const char* key)
{
    return QStringLiteral("No value associated with key \"%1\"").arg(QString::fromLatin1(key));
}

QString wrongType(const char* key, const char* expected)
{
    return QStringLiteral("Expected to decode %1 for key \"%2\" but found another type")
        .arg(QString::fromLatin1(expected), QString::fromLatin1(key));
}

struct CatalogVoice {
    QString voiceID;
    QString assetRelativePath;
};

struct Catalog {
    qint64 schemaVersion = 0;
    QString runtimeVersion;
    std::vector<CatalogVoice> voices;
};

Result<Catalog, QString> decodeCatalog(const nlohmann::json& json)
{
    // Each member is tested for presence and then for type before it is read, because get() throws
    // on a type mismatch. Members not named here are ignored.
    if (!json.is_object())
        return fail(QStringLiteral("Expected to decode a dictionary but found another type"));
    Catalog catalog;
    auto schema = json.find("schemaVersion");
    if (schema == json.end())
        return fail(missingKey("schemaVersion"));
    if (!isIntegral(*schema))
        return fail(wrongType("schemaVersion", "Int"));
    // isIntegral() also lets floats through, so a schemaVersion of 1.0 arrives here and becomes 1.
    catalog.schemaVersion = schema->is_number_float() ? qint64(schema->get<double>()) : schema->get<qint64>();
    auto runtime = json.find("runtimeVersion");
    if (runtime == json.end())
        return fail(missingKey("runtimeVersion"));
    if (!runtime->is_string())
        return fail(wrongType("runtimeVersion", "String"));
    catalog.runtimeVersion = QString::fromStdString(runtime->get<std::string>());
    auto voices = json.find("voices");
    if (voices == json.end())
        return fail(missingKey("voices"));
    if (!voices->is_array())
        return fail(wrongType("voices", "Array"));
    // An empty array passes this loop; validatedVoiceTokens() is what refuses a catalogue without
    // voices.
    for (const auto& voice : *voices) {
        if (!voice.is_object())
            return fail(wrongType("voices", "Dictionary"));
        auto id = voice.find("voiceID");
        auto path = voice.find("assetRelativePath");
        // Both lookups may have given end(), so each iterator is compared with it before being
        // dereferenced.
        if (id == voice.end())
            return fail(missingKey("voiceID"));
        if (!id->is_string())
            return fail(wrongType("voiceID", "String"));
        if (path == voice.end())
            return fail(missingKey("assetRelativePath"));
        if (!path->is_string())
            return fail(wrongType("assetRelativePath", "String"));
        catalog.voices.push_back({QString::fromStdString(id->get<std::string>()),
                                  QString::fromStdString(path->get<std::string>())});
    }
    return catalog;
}

} // namespace

QString TindrelBundledAssetError::localizedDescription() const
{
    return QStringLiteral("Kokoro bundled resources could not be loaded: ") + message + advice;
}

QString TindrelRuntimeResourceError::localizedDescription() const
{
    switch (kind) {
    case Kind::missingBundle:
        return QStringLiteral("Kokoro bundled resources are missing at ") + folder + advice;
    case Kind::missingFile:
        return QStringLiteral("Kokoro bundled resource ") + fileName + QStringLiteral(" is missing from ") +
               folder + advice;
    case Kind::malformedFile:
        return QStringLiteral("Kokoro bundled resource ") + fileName + QStringLiteral(" is malformed in ") +
               folder + advice;
    }
    return {};
}

namespace TindrelBundledAssetResolver {

QString serviceResourceRoot(const QString& overrideRoot, const QString& executableDirectory)
{
    // The override is taken without looking at the disk; payloadURL() finds out whether a payload
    // is there.
    if (!overrideRoot.isEmpty())
        return standardized(overrideRoot);
    return standardized(InstallationLayout::ofProgramFolder(executableDirectory).shareFolder());
}

Result<QString, TindrelBundledAssetError> payloadURL(const QString& serviceResourceRoot)
{
    const QString payload =
        standardized(standardized(serviceResourceRoot) + QLatin1Char('/') + bundleDirectoryName +
                     QLatin1Char('/') + TindrelVellRuntime::assetPackageID);
    // checkedModelFolder() tests the same folder again. Testing it here first gives an absent
    // shipped payload its own message.
    if (!isSafeFolder(payload))
        return fail(
            unavailable(QStringLiteral("the signed app is missing TindrelNativeAssets/model.tindrel-vell")));
    return checkedModelFolder(payload);
}

Result<QString, TindrelBundledAssetError> checkedModelFolder(const QString& folder)
{
    const QString payload = standardized(folder);
    if (!isSafeFolder(payload))
        return fail(unavailable(QStringLiteral("the model folder %1 is missing or unsafe").arg(payload)));
    // Directories come before the files inside them. isSafeFile() looks only at the last component
    // of a path, so a model folder that is itself a link has to be caught here.
    for (const char* name : {"kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc", "voices"}) {
        if (!isSafeFolder(payload + QLatin1Char('/') + QLatin1String(name)))
            return fail(unavailable(
                QStringLiteral("required directory %1 is missing or unsafe").arg(QLatin1String(name))));
    }
    for (const char* name :
         {"kokoro_frontend.mlmodelc/model.mil", "kokoro_backend.mlmodelc/model.mil", "voice-catalog.json"}) {
        if (!isSafeFile(payload + QLatin1Char('/') + QLatin1String(name)))
            return fail(unavailable(
                QStringLiteral("required file %1 is missing or unsafe").arg(QLatin1String(name))));
    }
    return payload;
}

Result<QMap<QString, QString>, TindrelBundledAssetError> validatedVoiceTokens(const QString& payloadURL)
{
    const auto malformed = [](const QString& why) {
        return fail(unavailable(QStringLiteral("voice-catalog.json is missing or malformed: ") + why));
    };
    auto json = readJSON(payloadURL + QStringLiteral("/voice-catalog.json"));
    if (!json)
        return malformed(json.error());
    auto catalog = decodeCatalog(*json);
    if (!catalog)
        return malformed(catalog.error());
    // The version must match exactly; a catalogue for any other runtime version is refused.
    if (catalog->schemaVersion != 1 || catalog->runtimeVersion != TindrelVellRuntime::version)
        return fail(unavailable(QStringLiteral("voice-catalog.json is incompatible with Vell v0.11.2")));

    QMap<QString, QString> tokens;
    for (const CatalogVoice& voice : catalog->voices) {
        // KeepEmptyParts: "/x.bin" and "voices//x.bin" must not pass as two clean parts.
        const QStringList parts = voice.assetRelativePath.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        // split() with KeepEmptyParts gives at least one part even for an empty path, so last() is
        // valid before the count is checked.
        const QString fileName = parts.last();
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        // Only the last extension is cut: "voices/a.b.bin" gives the token "a.b". "voices/.bin"
        // gives an empty token, which is refused below.
        const QString token = dot < 0 ? fileName : fileName.left(dot);
        // The disk is asked last, once the path is known to be "voices/" and one .bin name. A
        // repeated voiceID is refused, since insert() would replace the earlier entry; two voices
        // may share one token.
        const bool invalid =
            voice.voiceID.isEmpty() || parts.size() != 2 || parts.first() != QLatin1String("voices") ||
            !fileName.endsWith(QLatin1String(".bin")) || token.isEmpty() || tokens.contains(voice.voiceID) ||
            !isSafeFile(payloadURL + QLatin1Char('/') + voice.assetRelativePath);
        if (invalid)
            return fail(
                unavailable(QStringLiteral("voice-catalog.json contains an invalid or missing embedding")));
        tokens.insert(voice.voiceID, token);
    }
    if (tokens.isEmpty())
        return fail(unavailable(QStringLiteral("voice-catalog.json contains no voices")));
    return tokens;
}

} // namespace TindrelBundledAssetResolver

namespace TindrelRuntimeResources {

Result<QString, TindrelRuntimeResourceError> validatedDirectoryURL(const QString& payloadURL)
{
    using Kind = TindrelRuntimeResourceError::Kind;
    const QString folder = standardized(payloadURL);
    if (!isSafeFolder(folder))
        return fail(TindrelRuntimeResourceError{Kind::missingBundle, {}, folder});
    // All the files are looked for before any is read, so a missing file is reported ahead of a
    // malformed one. The fallback files are checked for presence only.
    for (const QStringList* names : {&requiredFileNames, &requiredBARTFileNames}) {
        for (const QString& name : *names) {
            if (!isSafeFile(folder + QLatin1Char('/') + name))
                return fail(TindrelRuntimeResourceError{Kind::missingFile, name, folder});
        }
    }
    for (const QString& name : requiredFileNames) {
        const TindrelRuntimeResourceError malformed{Kind::malformedFile, name, folder};
        if (name != QLatin1String("vocab_index.json")) {
            // The lexicons are megabytes: their grammar is checked without building the document,
            // which took a fifth of a cold start (their loader reads them again).
            if (!isNonEmptyJSONObject(folder + QLatin1Char('/') + name))
                return fail(malformed);
            continue;
        }
        auto json = readJSON(folder + QLatin1Char('/') + name);
        if (!json)
            return fail(malformed);
        // The map may sit under "vocab" or be the whole document: {"vocab":{"a":1}} and {"a":1}
        // both pass. {"vocab":{}} fails both tests, because the inner map is empty and an object
        // is not an integer.
        const bool nested =
            json->is_object() && json->contains("vocab") && isNonEmptyIntegerMap((*json)["vocab"]);
        if (!nested && !isNonEmptyIntegerMap(*json))
            return fail(malformed);
    }
    return folder;
}

} // namespace TindrelRuntimeResources
} // namespace vz
