/*
 * Turns readiness states and adapter errors into text. Both switches name every enumerator and
 * have no default, so a compiler can warn when a new one is left out.
 */
#include "tindrel-native-support/TindrelNativeAdapter.h"

namespace vz {

QString caseName(TindrelNativeAdapterReadiness readiness)
{
    switch (readiness) {
    case TindrelNativeAdapterReadiness::unloaded:
        return QStringLiteral("unloaded");
    case TindrelNativeAdapterReadiness::loading:
        return QStringLiteral("loading");
    case TindrelNativeAdapterReadiness::ready:
        return QStringLiteral("ready");
    case TindrelNativeAdapterReadiness::assetsUnavailable:
        return QStringLiteral("assetsUnavailable");
    case TindrelNativeAdapterReadiness::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("unloaded");
}

QString TindrelNativeAdapterError::localizedDescription() const
{
    switch (kind) {
    case Kind::assetsUnavailable:
        // The only message that uses path; the factories for the other kinds leave it empty.
        return QStringLiteral("Kokoro assets are unavailable at ") + path + QStringLiteral(".");
    case Kind::engineUnavailable:
        return QStringLiteral("Kokoro is not loaded.");
    case Kind::emptyAudio:
        return QStringLiteral("Kokoro returned no audio samples.");
    case Kind::invalidPCMData:
        return QStringLiteral("Kokoro XPC returned malformed PCM data.");
    }
    return {};
}

} // namespace vz
