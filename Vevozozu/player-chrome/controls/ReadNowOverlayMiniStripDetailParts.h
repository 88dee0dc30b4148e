#pragma once
// The parts of the player's detail line that the mini strip shows as chips.

#include <QString>
#include <QStringList>

namespace vz {

// Split at " • ", trimmed, without empty parts, the "current …" and "total …" metrics and "Paused".
QStringList readNowOverlayMiniStripDetailParts(const QString& detail);

// Whether a detail part is one of the time metrics ("current …", "total …").
bool readNowOverlayDetailPartIsMetric(const QString& part);

} // namespace vz
