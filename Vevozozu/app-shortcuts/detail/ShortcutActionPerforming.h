#pragma once
// The two read actions a shortcut starts. The read actions live in their own subsystem; the composition
// root hands their implementation to the shortcut controller through this interface.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "platform/async/Task.h"

#include <QString>

namespace vz {

class ShortcutActionPerforming {
public:
    virtual ~ShortcutActionPerforming() = default;
    // Captures the selection and reads it; the action itself sets the status
    // "<sourceLabel> triggered Read Selection.".
    virtual Task<void> readSelection(QString sourceLabel, bool restoresMenuBarSource,
                                     ReadActionOrigin origin) = 0;
    // Starts the region selection and reads the recognised text.
    virtual Task<void> startOCRCapture(bool announcesStatus, ReadActionOrigin origin) = 0;
};

} // namespace vz
