#pragma once
// The status item's icon for views that show it (the welcome tour, the getting-started page): ids are
// "<icon>/<colour>/<light|dark>", the choices by their raw values and the background they stand on.

#include <QQuickImageProvider>

namespace vz {

class MenuBarStatusIconImageProvider final : public QQuickImageProvider {
public:
    MenuBarStatusIconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace vz
