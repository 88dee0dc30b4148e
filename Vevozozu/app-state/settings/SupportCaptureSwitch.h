#pragma once
// The support capture's switch as the settings change it: the field and its preference at once, the
// store after every change asked for before (off also empties it). Read start registers a read only once
// the changes made so far reached the store. Main thread.

#include "platform/async/Task.h"

#include <memory>

namespace vz {

class AppState;
class SupportCaptureStoring;

class SupportCaptureSwitch {
public:
    explicit SupportCaptureSwitch(std::shared_ptr<SupportCaptureStoring> capture);

    // The store's part runs in the state's tasks.
    void setEnabled(AppState& state, bool enabled);
    // The run of the last change; done once the store has every change so far.
    TaskHandle<> configuration() const { return m_configuration; }

private:
    std::shared_ptr<SupportCaptureStoring> m_capture;
    TaskHandle<> m_configuration;
};

} // namespace vz
