// The engine the program serves. The native Kokoro engine is not linked in yet, so every
// connection gets the scripted engine; once it is, the scripted one stays reachable for tests
// through KestrineIdentity::engineScriptVariable().
#include "Kestrine/ScriptedKestrineEngine.h"
#include "tindrel-native-support/KestrineIdentity.h"

namespace vz {

KestrineEngineFactory defaultKestrineEngineFactory()
{
    const QByteArray variable = KestrineIdentity::engineScriptVariable().toLatin1();
    const ScriptedEngineScript script = ScriptedEngineScript::fromJSON(qgetenv(variable.constData()));
    return
        [script](const QString&, const QString&) { return std::make_shared<ScriptedKestrineEngine>(script); };
}

} // namespace vz
