#pragma once
// Qt leaves popup windows out of the application's accessible children, so a screen reader walking the
// desktop's tree never meets a shown popover or its controls. This lists the popups that are showing
// beside the other windows.

namespace vz {

// Once, after the QGuiApplication exists; calling it again changes nothing.
void exposePopupWindowsToAccessibility();

} // namespace vz
