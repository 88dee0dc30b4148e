#pragma once
// The Keyboard Shortcuts window: the assignment editor for both actions with its recording instructions,
// in a Qt Quick window made on first use and kept for the life of the process (closing only hides it).
// Hiding it ends the application's recording mode, so hot keys run their actions again even when the
// window was closed while recording. It stands in until the settings window hosts the editor.

#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/shell/views/WindowControllers.h"

#include <memory>

class QQmlEngine;

namespace vz {

class KeyboardShortcutsWindowController final : public RetainedHostingWindowController {
public:
    KeyboardShortcutsWindowController(QQmlEngine& engine, AppShortcuts& shortcuts, AppState& state);
    ~KeyboardShortcutsWindowController() override;

    KeyboardShortcutAssignmentEditorModel& editor() const { return *m_editor; }
    // Shown, raised and given focus; false when the view did not load.
    bool present();

    static QString windowTitle() { return QStringLiteral("Keyboard Shortcuts"); }

private:
    // The view refers to it: the destructor unloads the view first.
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_editor;
    bool m_loaded = false;
};

// Registers the view module in this engine (once per process).
void installAppShortcutViews(QQmlEngine& engine);

} // namespace vz
