#pragma once
// The popover's symbols beyond the player's: the names the popover's rows use, mapped onto the SVG set
// shipped beside these views, drawn in a requested colour. Names the popover does not know are the
// player's (ReadNowSymbols).

#include <QQuickImageProvider>

namespace vz {

// The SVG resource of a symbol name, the popover's own or the player's; empty for an unknown name.
QString menuBarSymbolResource(const QString& symbolName);

// Ids are "<symbol name>/<rrggbb>" (or "aarrggbb").
class MenuBarSymbolImageProvider final : public QQuickImageProvider {
public:
    MenuBarSymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace vz
