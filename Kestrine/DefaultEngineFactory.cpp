// The engine the program serves: the native Kokoro engine. When the engine-script variable
// (KestrineIdentity::engineScriptVariable()) is set, to JSON or to nothing for the defaults, the
// scripted engine serves instead; the service tests use it.
#include "Kestrine/TindrelNativeEngine.h"
#include "Kestrine/detail/ScriptedKestrineEngine.h"
#include "tindrel-native-support/KestrineIdentity.h"

namespace vz {

KestrineEngineFactory defaultKestrineEngineFactory()
{
    const QByteArray variable = KestrineIdentity::engineScriptVariable().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData())) {
        const ScriptedEngineScript script = ScriptedEngineScript::fromJSON(qgetenv(variable.constData()));
        return [script](const QString&, const QString&) {
            return std::make_shared<ScriptedKestrineEngine>(script);
        };
    }
    return [](const QString& modelDirectory, const QString& runtimeResourceDirectory) {
        return std::make_shared<TindrelNativeEngine>(modelDirectory, runtimeResourceDirectory);
    };
}

} // namespace vz
