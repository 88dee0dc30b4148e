/*
 * Answers from a fixed table of picker facts keyed by engine identifier, returning a copy of the
 * row once the catalogue has confirmed the engine.
 */
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"

#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QHash>

namespace vz {

std::optional<UnifiedVoicePickerMetadata> UnifiedVoicePickerMetadata::metadata(const QString& backendID)
{
    static const QHash<QString, UnifiedVoicePickerMetadata> byBackendID{
        {QString(EngineIdentifier::tindrel),
         {QStringLiteral("Kokoro"), UnifiedVoicePickerEase::easy, UnifiedVoicePickerMemory::low,
          UnifiedVoicePickerQuality::best}},
    };
    if (!BackendDefinition::isCatalogued(backendID))
        return std::nullopt;
    // constFind never inserts, so a catalogued engine without a row gives nothing instead of a
    // default-built entry.
    const auto row = byBackendID.constFind(backendID);
    if (row == byBackendID.cend())
        return std::nullopt;
    return *row;
}

} // namespace vz
