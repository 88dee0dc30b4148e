/*
 * Derives the service's names and override variables from ProductIdentity, so a new prefix or main
 * bundle identifier carries over to them.
 */
#include "tindrel-native-support/KestrineIdentity.h"

#include "shared-identity/ProductIdentity.h"

namespace vz::KestrineIdentity {

QString serviceName()
{
    // Gives "com.vevozozu.app.Kestrine", the same text that ProductIdentity::xpcBundleIdentifier
    // writes out separately; a change to the suffix concerns both.
    return QString(ProductIdentity::mainBundleIdentifier) + QStringLiteral(".Kestrine");
}

QString executableOverrideVariable()
{
    return ProductIdentity::environmentVariable(u"KESTRINE_EXECUTABLE");
}

QString resourceRootOverrideVariable()
{
    return ProductIdentity::environmentVariable(u"KESTRINE_RESOURCE_ROOT");
}

QString userPayloadVariable()
{
    return ProductIdentity::environmentVariable(u"KOKORO_USER_PAYLOAD");
}

QString userWeightsVariable()
{
    return ProductIdentity::environmentVariable(u"KOKORO_USER_WEIGHTS");
}

QString engineScriptVariable()
{
    return ProductIdentity::environmentVariable(u"KESTRINE_ENGINE_SCRIPT");
}

QString loggerSubsystem()
{
    return QString(ProductIdentity::loggerSubsystem);
}

} // namespace vz::KestrineIdentity
