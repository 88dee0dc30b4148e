#pragma once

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
    // Presents the guidance of a kind; true when the caller should go on. Showing nothing goes on.
    virtual bool presentGuidance(PermissionGuidanceKind) { return true; }
    // The one-paragraph explanation for a status line; until the guidance texts are installed, the title.
    virtual QString explanation(PermissionGuidanceKind kind) const;
};

} // namespace vz
