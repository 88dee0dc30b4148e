/*
 * Draws the status icon that an image id describes, at a scale chosen from the requested width.
 */
#include "Vevozozu/menu-bar/detail/MenuBarStatusIconImageProvider.h"

#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"

#include <algorithm>
#include <cmath>

namespace vz {

QImage MenuBarStatusIconImageProvider::requestImage(const QString& id, QSize* size,
                                                    const QSize& requestedSize)
{
    // value() yields an empty string for a missing part instead of reading out of range, and an
    // unrecognised choice falls back to the enum's value-initialised one. A background other than
    // "dark" counts as light.
    const QStringList parts = id.split(u'/');
    const auto icon = fromRawValue<MenuBarStatusIcon>(parts.value(0)).value_or(MenuBarStatusIcon{});
    const auto color =
        fromRawValue<MenuBarStatusIconColor>(parts.value(1)).value_or(MenuBarStatusIconColor{});
    const auto background = parts.value(2) == u"dark" ? TrayBackground::dark : TrayBackground::light;
    // The image is 18 × 14 points; the request says how many pixels a point gets.
    const qreal scale =
        requestedSize.isValid() && requestedSize.width() > 0
            ? std::max(1.0, std::ceil(qreal(requestedSize.width()) / menuBarStatusImagePointSize.width()))
            : 2;
    // A 40 pixel wide request gives 40 / 18, rounded up to scale 3. Without a usable width the
    // scale is 2.
    QImage image = menuBarStatusImage(icon, color, background, scale).image;
    image.setDevicePixelRatio(1);
    if (size)
        *size = image.size();
    return image;
}

} // namespace vz
