#pragma once

#include "Vevozozu/app-state/services/MenuBarActionFeedbackPresenting.h"
#include "Vevozozu/app-state/services/ReadNowPlaybackConflictPresenting.h"

namespace vz {

// The conflict presenter is one object that presents both conflicts and menu-bar feedback.
class ConflictAndFeedbackPresenting : public ReadNowPlaybackConflictPresenting,
                                      public MenuBarActionFeedbackPresenting {};

} // namespace vz
