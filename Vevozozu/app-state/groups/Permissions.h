#pragma once
// The Accessibility and screen-recording permissions as last checked.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"

namespace vz {

class Permissions : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(AccessibilityPermissionState, accessibilityPermissionState, setAccessibilityPermissionState)
    VZ_OBSERVABLE(ScreenRecordingPermissionState, screenRecordingPermissionState,
                  setScreenRecordingPermissionState)

public:
    explicit Permissions(QObject* parent = nullptr) : QObject(parent)
    {
        m_accessibilityPermissionState.initialize(AccessibilityPermissionState::notGranted);
        m_screenRecordingPermissionState.initialize(ScreenRecordingPermissionState::notGranted);
    }
};

} // namespace vz
