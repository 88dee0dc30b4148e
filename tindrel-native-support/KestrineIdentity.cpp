#include "tindrel-native-support/KestrineIdentity.h"

namespace vz::KestrineIdentity {

// Kept in step with ProductIdentity: "com.vevozozu.app" and the "VEVOZOZU" prefix.
QString serviceName()
{
    return loggerSubsystem() + QStringLiteral(".Kestrine");
}

QString executableOverrideVariable()
{
    return QStringLiteral("VEVOZOZU_KESTRINE_EXECUTABLE");
}

QString resourceRootOverrideVariable()
{
    return QStringLiteral("VEVOZOZU_KESTRINE_RESOURCE_ROOT");
}

QString loggerSubsystem()
{
    return QStringLiteral("com.vevozozu.app");
}

} // namespace vz::KestrineIdentity
