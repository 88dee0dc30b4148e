#pragma once
// The settings window's symbols: the section icons (freedesktop icon names) and the status and row
// symbols the panes name, mapped onto the SVG set shipped beside these views; names the window does not
// know are the popover's and the player's.

#include <QString>

namespace vz {

// The SVG resource of a symbol name; empty for an unknown name.
QString settingsSymbolResource(const QString& symbolName);

} // namespace vz
