#pragma once
// The state as the unload logic reads it: the playback flags, the voice preview browser and the
// pronunciation editor's player, and the background tasks an unload waits for.

#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"

namespace vz {

class AppState;

class RuntimeUnloadBinding final : public RuntimeUnloadHost {
public:
    explicit RuntimeUnloadBinding(const AppState& state) : m_state(state) {}

    RuntimeUnloadActivity runtimeUnloadActivity() const override;

private:
    const AppState& m_state;
};

} // namespace vz
