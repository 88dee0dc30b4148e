#pragma once
// The assignment editor's views (Vevozozu.AppShortcuts): the editor with its confirmation, the key caps
// and the recorder item. The settings window hosts the editor for both actions.

class QQmlEngine;

namespace vz {

// Registers the view module in this engine (once per process).
void installAppShortcutViews(QQmlEngine& engine);

} // namespace vz
