#pragma once
// A resource root holding a complete service payload of placeholder files: what the service checks
// before it serves the scripted engine, which never reads them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vz::testing {

inline QString fakeServicePayloadFolder(const QString& resourceRoot)
{
    return resourceRoot + QStringLiteral("/TindrelNativeAssets/model.tindrel-vell");
}

// False when a file could not be written.
inline bool writeFakeServicePayload(const QString& resourceRoot)
{
    const QString p = fakeServicePayloadFolder(resourceRoot);
    bool ok = true;
    const auto write = [&ok](const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() &&
             ok;
    };
    write(p + QStringLiteral("/kokoro_frontend.mlmodelc/model.mil"), "m");
    write(p + QStringLiteral("/kokoro_backend.mlmodelc/model.mil"), "m");
    write(p + QStringLiteral("/voices/af_sarah.bin"), "v");
    write(
        p + QStringLiteral("/voice-catalog.json"),
        R"({"schemaVersion":1,"runtimeVersion":"0.11.2","voices":[{"voiceID":"af_sarah","assetRelativePath":"voices/af_sarah.bin"}]})");
    write(p + QStringLiteral("/vocab_index.json"), R"({"a":1})");
    for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"})
        write(p + QLatin1Char('/') + QLatin1String(name), R"({"a":"b"})");
    for (const char* name : {"drovine.safetensors", "drovine_config.json", "phoneme_trigram.tsv",
                             "reranker.safetensors", "tech_overrides.tsv"})
        write(p + QLatin1Char('/') + QLatin1String(name), "x");
    return ok;
}

} // namespace vz::testing
