#pragma once
// The test process's one QML engine with the player views, over the desktop's appearance (its colour
// scheme and compositing manager), as the application makes it for all its windows. Made on first use
// after the GUI application, destroyed once the test program's last test has run.

#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"

namespace vz::testing {

QQmlEngine& desktopViewEngine();
ReadNowSystemAppearance& desktopViewAppearance();

// The player's panels in that engine, following that appearance; a compositing watcher the test gave stays.
void useDesktopViews(ReadNowOverlayApplicationPresenter::Options& options);

} // namespace vz::testing
