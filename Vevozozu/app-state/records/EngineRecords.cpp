#include "Vevozozu/app-state/records/EngineRecords.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

const QList<BackendDefinition>& BackendDefinition::builtInBackends()
{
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

std::optional<QString> BackendDefinition::defaultVoiceIDForBackend(const QString& backendID)
{
    for (const auto& definition : builtInBackends())
        if (definition.id == backendID)
            return definition.defaultVoiceID;
    return std::nullopt;
}

bool BackendDefinition::isBuiltIn(const QString& backendID)
{
    for (const auto& definition : builtInBackends())
        if (definition.id == backendID)
            return true;
    return false;
}

} // namespace vz
