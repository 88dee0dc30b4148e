#pragma once

#include "Vevozozu/app-state/services/NoService.h"

#include <QString>

namespace vz {

// The situations whose permission the application explains before it asks the system.
enum class PermissionGuidanceKind {
    readSelection,
    ocrCapture,
    bookReading,
    bookPageTurn,
    closedAppShortcuts
};
class PermissionGuidancePresenting {
public:
    virtual ~PermissionGuidancePresenting() = default;
    // Presents the guidance of a kind; true when the caller should go on.
    virtual bool presentGuidance(PermissionGuidanceKind kind) = 0;
    // The one-paragraph explanation for a status line; until the guidance texts are installed, the title.
    virtual QString explanation(PermissionGuidanceKind kind) const;
};

// A state without windows shows no guidance, and the caller goes on.
template <> class NoService<PermissionGuidancePresenting> final : public PermissionGuidancePresenting {
public:
    bool presentGuidance(PermissionGuidanceKind) override { return true; }
};

} // namespace vz
