#pragma once
// The player's symbols: the names the views use, mapped onto the SVG set shipped with the views
// (freedesktop icon names where one fits), drawn in a requested colour through an image provider.

#include <QQuickImageProvider>
#include <QString>
#include <functional>

class QQmlEngine;

namespace vz {

class ReadNowSystemAppearance;

// The SVG file stem of a symbol name; empty for an unknown name.
QString readNowSymbolFile(const QString& symbolName);

// The SVG resource of a symbol name in the player's set; empty for an unknown name.
QString readNowSymbolResource(const QString& symbolName);

// Ids are "<symbol name>/<rrggbb>" (or "aarrggbb"), the colour without its "#". Another view's set comes
// in as its own name-to-resource lookup.
class ReadNowSymbolImageProvider final : public QQuickImageProvider {
public:
    explicit ReadNowSymbolImageProvider(
        std::function<QString(const QString&)> resourceOf = readNowSymbolResource);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::function<QString(const QString&)> m_resourceOf;
};

// Makes the player views usable in an engine: the module, its import path, the symbols and the appearance
// the themes follow.
void installReadNowPlayerViews(QQmlEngine& engine, ReadNowSystemAppearance* system);

} // namespace vz
