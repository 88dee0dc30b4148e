#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/services/SupportCaptureStoring.h"
#include "platform/preferences/PreferenceStore.h"

namespace vz {

namespace {

// The configuration of one switch change, after the one before it.
Task<void> configureSupportCapture(TaskHandle<> previous, std::shared_ptr<SupportCaptureStoring> store,
                                   bool enabled)
{
    if (previous.isValid()) {
        try {
            co_await previous;
        } catch (...) {
            // The earlier change's failure is its own; this one still runs.
        }
    }
    co_await store->setEnabled(enabled);
    if (!enabled)
        co_await store->removeAllReads();
}

} // namespace

SupportCaptureSwitch::SupportCaptureSwitch(std::shared_ptr<SupportCaptureStoring> capture)
    : m_capture(std::move(capture))
{
}

void SupportCaptureSwitch::setEnabled(AppState& state, bool enabled)
{
    state.diagnostics().setSupportCaptureEnabled(enabled);
    state.preferences().standard->setBool(Diagnostics::supportCaptureEnabledKey, enabled);
    m_configuration = state.tasks().spawn(configureSupportCapture(m_configuration, m_capture, enabled));
}

} // namespace vz
