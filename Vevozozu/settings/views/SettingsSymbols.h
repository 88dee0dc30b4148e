#pragma once
// The settings window's symbols: the section icons (freedesktop icon names) and the status and row
// symbols the panes name, mapped onto the SVG set shipped beside these views; names the window does not
// know are the popover's and the player's. And the tray icon's styles drawn as the Menu Bar pane's tiles.

#include <QQuickImageProvider>
#include <QString>

namespace vz {

// The SVG resource of a symbol name; empty for an unknown name.
QString settingsSymbolResource(const QString& symbolName);

// Ids are "<icon>/<color>/<light|dark>" (raw values of the status icon and its colour); the image is the
// tray's, at the requested height.
class MenuBarStatusIconImageProvider final : public QQuickImageProvider {
public:
    MenuBarStatusIconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace vz
