#pragma once
// The Keyboard Shortcuts window: the assignment editor for both actions with its recording instructions,
// in a Qt Quick window made on first use and kept for the life of the process (closing only hides it).
// Hiding it ends the application's recording mode, so hot keys run their actions again even when the
// window was closed while recording. It stands in until the settings window hosts the editor.

#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"

#include <QQuickView>
#include <memory>

class QQmlEngine;

namespace vz {

class KeyboardShortcutsWindowController {
public:
    KeyboardShortcutsWindowController(QQmlEngine& engine, AppShortcuts& shortcuts, AppState& state);
    ~KeyboardShortcutsWindowController();

    QQuickView* window() const { return m_window.get(); }
    KeyboardShortcutAssignmentEditorModel& editor() const { return *m_editor; }
    // Shown, raised and given focus; false when the view did not load.
    bool present();

    static QString windowTitle() { return QStringLiteral("Keyboard Shortcuts"); }

private:
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_editor;
    std::unique_ptr<QQuickView> m_window;
};

// Registers the view module in this engine (once per process).
void installAppShortcutViews(QQmlEngine& engine);

} // namespace vz
