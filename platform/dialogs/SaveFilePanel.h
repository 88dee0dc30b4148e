#pragma once
// Asks the user where to save a file: a proposed file name and the one kind of file allowed. Answers
// the chosen local path, or nothing when the user cancelled.

#include <QString>
#include <optional>

namespace vz {

struct SaveFileRequest {
    QString proposedFileName;
    QString fileTypeName;  // "JSON"
    QString fileExtension; // "json", without the dot
};

class SaveFilePanel {
public:
    virtual ~SaveFilePanel() = default;
    // Modal; runs on the main thread.
    virtual std::optional<QString> runModal(const SaveFileRequest& request) = 0;
};

// The desktop's save dialog (through Qt, so the portal's on Wayland where Qt uses it).
class DesktopSaveFilePanel final : public SaveFilePanel {
public:
    std::optional<QString> runModal(const SaveFileRequest& request) override;
};

} // namespace vz
