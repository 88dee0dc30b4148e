#pragma once
// The status item's symbol and colour: titles, colours and the tray image. A desktop tray tells nothing of
// its background, so every image comes in a light and a dark variant; the default colour draws the
// primary foreground colour of that background (the "template" the tray would tint), every other colour
// draws itself. The titles are the state's (title() of the records).

#include "Vevozozu/app-state/records/PlayerLookRecords.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace vz {

enum class TrayBackground { light, dark };

// The symbol name drawn for the icon ("MenuBarWaveformAndPerson" for the application's own symbol).
QString menuBarStatusIconSymbolName(MenuBarStatusIcon icon);
// The colour of the choice on a tray of that background.
QColor menuBarStatusIconColorValue(MenuBarStatusIconColor color, TrayBackground background);

// Where the application's own symbol lives: the root of the menu bar's resources.
QString defaultMenuBarResourceRoot();
// The application's own symbol at `height` device pixels, or nothing when the resource cannot be read
// (logged once per symbol name and process).
std::optional<QImage> loadBundledStatusSymbol(int height,
                                              const QString& resourceRoot = defaultMenuBarResourceRoot());

struct MenuBarStatusImage {
    QImage image;            // 18 × 14 points at the given scale (devicePixelRatio = scale)
    bool isTemplate = false; // drawn in the tray's foreground colour rather than a chosen one
};

inline constexpr QSize menuBarStatusImagePointSize{18, 14};

// The image of the icon in the colour for the tray's background, at `scale` device pixels per point.
MenuBarStatusImage menuBarStatusImage(MenuBarStatusIcon icon, MenuBarStatusIconColor color,
                                      TrayBackground background, qreal scale = 2,
                                      const QString& resourceRoot = defaultMenuBarResourceRoot());

// The tray's icon: the status image at 1×, 2× and 3×, each centred on a square canvas so that a tray
// that scales icons to squares keeps the symbol's proportions.
QIcon menuBarTrayIcon(MenuBarStatusIcon icon, MenuBarStatusIconColor color, TrayBackground background,
                      const QString& resourceRoot = defaultMenuBarResourceRoot());

} // namespace vz
