#pragma once
// The player's time texts. Every text of whole seconds goes through wholeSeconds(): the nearest whole
// second, halves away from zero, with a value that is no finite number read as 0 and one beyond the
// 64-bit range saturated, so no such number ever reaches an integer conversion.

#include <QString>
#include <QtGlobal>

namespace vz {

qint64 wholeSeconds(double seconds);

// Minutes and two-digit seconds below an hour ("0:00", "59:59"), else hours, minutes and seconds
// ("1:02:05"); a negative count shows as 0.
QString overlayClockText(qint64 seconds);
// Up to 59 seconds the number and " sec"; otherwise as the clock text.
QString overlayCompactDurationText(qint64 seconds);

// "-" for an exact remaining time, "≈" for an estimate.
QString remainingTimeSign(bool approximate);
// The sign, then the clock text of the rounded seconds, never below 0.
QString remainingLabelText(double seconds, bool approximate);

} // namespace vz
