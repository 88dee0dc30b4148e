#pragma once
// How the application names and finds its speech synthesis service.

#include <QString>

namespace vz::KestrineIdentity {

// The main bundle identifier followed by ".Kestrine".
QString serviceName();
// Environment variables that point tests (and developers) elsewhere: the service executable, and
// the resource root holding TindrelNativeAssets.
QString executableOverrideVariable();
QString resourceRootOverrideVariable();
// The payload laid out from the user's downloaded Kokoro weights, and those weights: the application sets
// both for the services it starts; a service started without them loads only its shipped payload.
QString userPayloadVariable();
QString userWeightsVariable();
// When set, the service serves the scripted engine with this JSON script, whatever engine is linked.
QString engineScriptVariable();
// The subsystem of the service's log lines.
QString loggerSubsystem();

} // namespace vz::KestrineIdentity
