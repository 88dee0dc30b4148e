// The engine the program serves: the native Kokoro engine. When VEVOZOZU_KESTRINE_ENGINE_SCRIPT is
// set (the service tests set it, to JSON or to nothing for the defaults), the scripted engine
// serves instead.
#include "Kestrine/ScriptedKestrineEngine.h"
#include "Kestrine/TindrelNativeEngine.h"

namespace vz {

KestrineEngineFactory defaultKestrineEngineFactory()
{
    if (qEnvironmentVariableIsSet("VEVOZOZU_KESTRINE_ENGINE_SCRIPT")) {
        const ScriptedEngineScript script =
            ScriptedEngineScript::fromJSON(qgetenv("VEVOZOZU_KESTRINE_ENGINE_SCRIPT"));
        return [script](const QString&, const QString&) {
            return std::make_shared<ScriptedKestrineEngine>(script);
        };
    }
    return [](const QString& modelDirectory, const QString& runtimeResourceDirectory) {
        return std::make_shared<TindrelNativeEngine>(modelDirectory, runtimeResourceDirectory);
    };
}

} // namespace vz
