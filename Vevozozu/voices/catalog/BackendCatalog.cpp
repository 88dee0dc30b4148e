/*
 * Holds the fixed list of engines as a function-local static and answers lookups by a linear scan
 * over it. The default-voice lookup goes through the same scan as the plain lookup, so both agree
 * on which identifiers are known. A label is put together from the display name and the raw values
 * of the feature tags.
 */
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

QString rawValue(BackendFeatureTag tag)
{
    switch (tag) {
    case BackendFeatureTag::clone:
        return QStringLiteral("clone");
    case BackendFeatureTag::tags:
        return QStringLiteral("tags");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

QString BackendDefinition::labelWithFeatureTags() const
{
    if (featureTags.isEmpty())
        return displayName;
    // With the name "Kokoro" and the tags clone and tags, this builds "Kokoro [clone][tags]".
    QString label = displayName + QLatin1Char(' ');
    for (BackendFeatureTag tag : featureTags)
        label += QLatin1Char('[') + rawValue(tag) + QLatin1Char(']');
    return label;
}

const QList<BackendDefinition>& BackendDefinition::builtInBackends()
{
    // A function-local static: initialised once, safely when several threads reach it first.
    static const QList<BackendDefinition> catalogue{{
        QString(EngineIdentifier::tindrel),
        QStringLiteral("Kokoro"),
        {},
        QStringLiteral("A native Kokoro reader that runs the payload shipped with the application in an "
                       "isolated speech service."),
        {QStringLiteral("Native"), QStringLiteral("On-device"), QStringLiteral("Zero Zov")},
        QStringLiteral("Kokoro loads its payload directly through a dedicated speech service for Zero Zov "
                       "and voice preview."),
        KokoroVoiceCatalog::defaultVoiceID,
        BackendAssetAccessPolicy::directBundled,
    }};
    return catalogue;
}

const BackendDefinition* BackendDefinition::catalogued(const QString& backendID)
{
    // The loop must bind by reference: the returned pointer leads into the static list and so
    // stays valid after the call, while the address of a loop copy would dangle.
    for (const auto& definition : builtInBackends())
        if (definition.id == backendID)
            return &definition;
    return nullptr;
}

std::set<QString> BackendDefinition::catalogueBackendIDs()
{
    std::set<QString> ids;
    for (const auto& definition : builtInBackends())
        ids.insert(definition.id);
    return ids;
}

std::optional<QString> BackendDefinition::defaultVoiceIDForBackend(const QString& backendID)
{
    if (const auto* definition = catalogued(backendID))
        return definition->defaultVoiceID;
    return std::nullopt;
}

} // namespace vz
