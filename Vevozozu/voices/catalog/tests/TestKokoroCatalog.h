#pragma once
// A small Kokoro voice catalogue for tests, so that they need no installed resources, and readable
// failure output for text.

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <ostream>
#include <vector>

// Test failures show text, not code units. A test that has the view tests' printers defines
// VZ_TEST_QT_PRINTERS before this header.
#ifndef VZ_TEST_QT_PRINTERS
#define VZ_TEST_QT_PRINTERS
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
#endif

namespace vz::test {

struct TestVoice {
    const char* id;
    const char* name;
    const char* language;
    const char* gender = "female";
};

inline std::shared_ptr<const KokoroVoiceCatalog> kokoroCatalog(const std::vector<TestVoice>& voices)
{
    QJsonArray array;
    for (const auto& voice : voices)
        array.append(QJsonObject{{"voiceID", voice.id},
                                 {"displayName", voice.name},
                                 {"languageCode", voice.language},
                                 {"gender", voice.gender},
                                 {"assetRelativePath", QStringLiteral("voices/%1.bin").arg(voice.id)},
                                 {"featured", false}});
    const QJsonObject document{
        {"schemaVersion", 2}, {"runtimeVersion", TindrelNativeAssets::runtimeVersion()}, {"voices", array}};
    auto decoded = KokoroVoiceCatalog::decode(QJsonDocument(document).toJson());
    if (!decoded)
        return nullptr;
    return std::make_shared<const KokoroVoiceCatalog>(std::move(decoded).value());
}

// Voices in every filter language, both English accents, and one language the engine does not offer.
inline std::shared_ptr<const KokoroVoiceCatalog> mixedKokoroCatalog()
{
    return kokoroCatalog({{"af_sarah", "Sarah", "en-US"},
                          {"am_adam", "Adam", "en-US", "male"},
                          {"bf_emma", "Emma", "en-GB"},
                          {"ef_dora", "Dora", "es-ES"},
                          {"ff_siwis", "Siwis", "fr-FR"},
                          {"jf_alpha", "Alpha", "ja"}});
}

} // namespace vz::test
