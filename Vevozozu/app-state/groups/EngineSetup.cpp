#include "Vevozozu/app-state/groups/EngineSetup.h"

namespace vz {

const BackendDefinition* EngineSetup::backend(const QString& id) const
{
    for (const auto& definition : backends)
        if (definition.id == id)
            return &definition;
    return nullptr;
}

QString EngineSetup::backendDisplayName(const QString& backendID) const
{
    if (const auto* definition = backend(backendID))
        return definition->displayName;
    for (const auto& definition : BackendDefinition::builtInBackends())
        if (definition.id == backendID)
            return definition.displayName;
    return backendID;
}

} // namespace vz
