/*
 * Turns the bundled JSON list of voices into a checked catalogue and answers lookups from it.
 * Loading reads the bytes, decoding builds a document from them, and validation accepts or refuses
 * that document as a whole, so one bad voice fails the entire catalogue. Only after validation are
 * the voices in offered languages copied into the list for the voice options; the others stay
 * available by identifier. The shared catalogue is built once, on first use, and does not change
 * afterwards.
 */
#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"

#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace vz {

namespace {

using Json = nlohmann::json;

// A missing member and one of another type both give nullopt. An empty string passes here; where
// it matters, validation refuses it.
std::optional<QString> stringMember(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<KokoroVoiceDescriptor> decodeVoice(const Json& voice)
{
    if (!voice.is_object())
        return std::nullopt;
    auto id = stringMember(voice, "voiceID");
    auto name = stringMember(voice, "displayName");
    auto language = stringMember(voice, "languageCode");
    auto gender = stringMember(voice, "gender");
    auto path = stringMember(voice, "assetRelativePath");
    auto featured = voice.find("featured");
    // All six members are required, "featured" as a real boolean: neither 1 nor "true" is
    // accepted.
    if (!id || !name || !language || !gender || !path || featured == voice.end() || !featured->is_boolean())
        return std::nullopt;
    KokoroVoiceDescriptor descriptor{
        *id, *name, *language, KokoroVoiceDescriptor::Gender::unspecified, *path, featured->get<bool>()};
    if (*gender == QLatin1String("female"))
        descriptor.gender = KokoroVoiceDescriptor::Gender::female;
    else if (*gender == QLatin1String("male"))
        descriptor.gender = KokoroVoiceDescriptor::Gender::male;
    else if (*gender != QLatin1String("unspecified"))
        return std::nullopt;
    return descriptor;
}

bool isValid(const KokoroVoiceCatalogDocument& document)
{
    // Both versions must match exactly; a newer schema is refused just like an older one.
    if (document.schemaVersion != 2 || document.runtimeVersion != TindrelNativeAssets::runtimeVersion())
        return false;
    if (document.voices.empty())
        return false;
    QSet<QString> ids;
    bool hasDefault = false;
    for (const auto& voice : document.voices) {
        // The display name is not checked, so an empty one is accepted.
        if (voice.voiceID.isEmpty() || voice.languageCode.isEmpty() ||
            !AssetPackageFileDescriptor::isSafeRelativePath(voice.assetRelativePath))
            return false;
        // Voice files live in the payload's voices folder; anything else is not a voice we ship.
        if (!voice.assetRelativePath.startsWith(QLatin1String("voices/")))
            return false;
        // Lookup returns the first match, so a second voice with the same identifier could never
        // be reached.
        if (ids.contains(voice.voiceID))
            return false;
        ids.insert(voice.voiceID);
        hasDefault = hasDefault || voice.voiceID == KokoroVoiceCatalog::defaultVoiceID;
    }
    // Requests without a voice speak with the default; a catalogue without it breaks every one of them.
    return hasDefault;
}

} // namespace

namespace KokoroVoiceLanguages {

QString primarySubtag(const QString& languageCode)
{
    // "pt-BR" gives "pt" and "en" stays "en". Empty parts are skipped, so "-en" also gives "en",
    // while an empty string or "-" has no parts and comes back as it is. An underscore does not
    // separate: "en_US" stays whole.
    const QStringList parts = languageCode.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return languageCode;
    return parts.first();
}

bool isSupportedPrimarySubtag(const QString& subtag)
{
    static const QStringList supported{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                       QStringLiteral("it"), QStringLiteral("pt")};
    return supported.contains(subtag, Qt::CaseSensitive);
}

} // namespace KokoroVoiceLanguages

Result<KokoroVoiceCatalog, QString> KokoroVoiceCatalog::decode(const QByteArray& bytes)
{
    // With exceptions turned off, malformed or empty input yields a discarded value, which the
    // next check turns into the error.
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fail(invalidMessage);
    auto schema = json.find("schemaVersion");
    auto runtime = stringMember(json, "runtimeVersion");
    auto voices = json.find("voices");
    // The schema must be written as an integer: 2 is accepted, 2.0 is a floating-point number and
    // is refused.
    if (schema == json.end() || !schema->is_number_integer() || !runtime || voices == json.end() ||
        !voices->is_array())
        return fail(invalidMessage);
    KokoroVoiceCatalog catalog;
    catalog.m_document.schemaVersion = schema->get<qint64>();
    catalog.m_document.runtimeVersion = *runtime;
    for (const auto& voice : *voices) {
        auto descriptor = decodeVoice(voice);
        if (!descriptor)
            return fail(invalidMessage);
        catalog.m_document.voices.push_back(std::move(*descriptor));
    }
    if (!isValid(catalog.m_document))
        return fail(invalidMessage);
    // The filter runs after validation, so a voice in another language does not make the catalogue
    // invalid. "pt-BR" is listed through "pt"; "EN-us" is not, because its subtag "EN" fails the
    // exact comparison.
    for (const auto& voice : catalog.m_document.voices)
        if (KokoroVoiceLanguages::isSupportedPrimarySubtag(
                KokoroVoiceLanguages::primarySubtag(voice.languageCode)))
            catalog.m_builtIn.push_back(voice);
    return catalog;
}

Result<KokoroVoiceCatalog, QString> KokoroVoiceCatalog::load(const QString& path)
{
    QFile file(path);
    // Asked separately so that a missing file gets its own message; one that exists but cannot be
    // opened counts as invalid.
    if (!file.exists())
        return fail(missingMessage);
    if (!file.open(QIODevice::ReadOnly))
        return fail(invalidMessage);
    return decode(file.readAll());
}

const KokoroVoiceCatalog& KokoroVoiceCatalog::bundled()
{
    // A function-local static is initialised once even when threads race for it, and the returned
    // reference stays valid until the program's static objects are destroyed.
    static const KokoroVoiceCatalog catalog = [] {
        const auto url = AppResourceDirectory(AppResourceDirectory::defaultRoot())
                             .urlForResource(QStringLiteral("TindrelVoiceCatalog"), QStringLiteral("json"));
        if (!url)
            qFatal("%s", qPrintable(missingMessage));
        auto loaded = load(*url);
        if (!loaded)
            qFatal("%s", qPrintable(loaded.error()));
        return std::move(loaded).value();
    }();
    return catalog;
}

std::optional<KokoroVoiceDescriptor> KokoroVoiceCatalog::descriptor(const QString& voiceID) const
{
    // Searches the whole document rather than the offered list, and returns a copy.
    for (const auto& voice : m_document.voices)
        if (voice.voiceID == voiceID)
            return voice;
    return std::nullopt;
}

} // namespace vz
