#include "Vevozozu/speech-service/InteractiveRuntimeTracking.h"

namespace vz::runtime {

QString InteractiveRuntimeEpoch::description() const
{
    return QStringLiteral("InteractiveRuntimeEpoch(value: %1)").arg(value);
}

QString InteractiveRuntimeResource::description() const
{
    switch (kind) {
    case Kind::pocketTTSNativeSlot:
        return QStringLiteral("pocketTTSNativeSlot(%1)").arg(slotIndex);
    case Kind::tindrelXPCService:
        return QStringLiteral("tindrelXPCService");
    case Kind::chatterboxTurboNative:
        return QStringLiteral("chatterboxTurboNative");
    }
    return {};
}

namespace InteractiveRuntimeResources {

InteractiveRuntimeResourceSet pocketSlotResources(int slotCount)
{
    InteractiveRuntimeResourceSet slotSet;
    for (int i = 0; i < slotCount; ++i)
        slotSet.insert(InteractiveRuntimeResource::pocketTTSNativeSlot(i));
    return slotSet;
}

bool containsPocketSlot(const InteractiveRuntimeResourceSet& resources)
{
    for (const auto& r : resources)
        if (r.kind == InteractiveRuntimeResource::Kind::pocketTTSNativeSlot)
            return true;
    return false;
}

} // namespace InteractiveRuntimeResources

} // namespace vz::runtime
