#include "Vevozozu/app-state/groups/EngineSetup.h"

#include "shared-identity/EngineIdentifiers.h"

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
    QString name = backendID;
    if (const auto* definition = backend(backendID))
        name = definition->displayName;
    else
        for (const auto& definition : BackendDefinition::builtInBackends())
            if (definition.id == backendID)
                name = definition.displayName;
    if (speaksWithTestModel() && backendID == EngineIdentifier::tindrel)
        name += QStringLiteral(" test tones");
    return name;
}

const QString& EngineSetup::testModelNotice()
{
    static const QString notice =
        QStringLiteral("The Kokoro voice is not installed: reads play soft test tones instead of speech.");
    return notice;
}

const QString& EngineSetup::kokoroVoiceInstructions()
{
    static const QString instructions = QStringLiteral(
        "To install it, click the Vevozozu icon in the panel and choose Get the Voice… on the "
        "voice row. It downloads the public Kokoro-82M voice (about 330 MB), checks it and installs "
        "it.");
    return instructions;
}

} // namespace vz
