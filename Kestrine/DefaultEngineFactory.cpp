// The engine the program serves. The native Kokoro engine is not linked in yet, so every
// connection gets the scripted engine, configured by VEVOZOZU_KESTRINE_ENGINE_SCRIPT (JSON).
#include "Kestrine/ScriptedKestrineEngine.h"

namespace vz {

KestrineEngineFactory defaultKestrineEngineFactory()
{
    const ScriptedEngineScript script =
        ScriptedEngineScript::fromJSON(qgetenv("VEVOZOZU_KESTRINE_ENGINE_SCRIPT"));
    return
        [script](const QString&, const QString&) { return std::make_shared<ScriptedKestrineEngine>(script); };
}

} // namespace vz
