#pragma once
// The one constant of the Pocket TTS runtime that the lifecycle tracker needs to build its slots.

namespace vz::PocketRuntimeContract {

inline constexpr int nativeSlotCount = 3;

} // namespace vz::PocketRuntimeContract
