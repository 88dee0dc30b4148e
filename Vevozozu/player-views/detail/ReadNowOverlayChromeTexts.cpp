/*
 * Classifies a chip of the reading-detail line by its displayed text, turns that class into a
 * colour role, opacity and digit style, and supplies the two longer texts. A caller gets the kind
 * first and passes it on for the style. The tests run in a fixed order, and the first match
 * decides.
 */
#include "Vevozozu/player-views/detail/ReadNowOverlayChromeTexts.h"

#include "Vevozozu/player-chrome/controls/ReadNowOverlayMiniStripDetailParts.h"

#include <QLocale>

namespace vz {
OverlayDetailChipKind overlayDetailChipKind(const QString& text)
{
    // Exact and case-sensitive: "paused" and "Paused now" both fall through and end as other.
    if (text == QLatin1String("Paused"))
        return OverlayDetailChipKind::paused;
    // A substring match without regard to case, so "still PREPARING" counts. It runs before the
    // metric test and wins over it.
    if (QLocale().toLower(text).contains(QLocale().toLower(QStringLiteral("preparing"))))
        return OverlayDetailChipKind::preparing;
    if (readNowOverlayDetailPartIsMetric(text))
        return OverlayDetailChipKind::metric;
    return OverlayDetailChipKind::other;
}

OverlayDetailChipStyle overlayDetailChipStyle(OverlayDetailChipKind kind)
{
    using R = ReadNowBarAppearanceRole;
    switch (kind) {
    case OverlayDetailChipKind::paused:
        return {R::warning, 0.95, false};
    case OverlayDetailChipKind::preparing:
        return {R::progressStatus, 0.95, false};
    case OverlayDetailChipKind::metric:
        return {R::primaryText, 0.92, true};
    case OverlayDetailChipKind::other:
        return {R::secondaryText, 0.95, false};
    }
    // Reached only when kind holds none of the enumerators; it gives the look of other.
    return {R::secondaryText, 0.95, false};
}

QString overlayDetailChipHelp(const QString& text)
{
    // The space is part of both prefixes: "RTF:1.2" gets an empty text.
    if (!text.startsWith(QLatin1String("RTF: ")) && !text.startsWith(QLatin1String("RTF ")))
        return {};
    return QStringLiteral(
        "RTF means Real-Time Factor. It compares audio-generation time with playback time. Lower is better: "
        "1.0\u00D7 means audio is generated in real time; 1.1\u00D7 means generation is slightly slower than "
        "playback; 2.0\u00D7 means it takes twice as long to generate the audio as it does to play it. If "
        "your RTF "
        "stays above 1.0\u00D7, playback may eventually stutter, pause, or run out of audio. Consider "
        "choosing a "
        "less demanding voice engine.");
}

QString readNowRemainingTimeAccessibilityLabel(bool isApproximate)
{
    const QString label = QStringLiteral("time left in current Playlist item");
    return isApproximate ? QStringLiteral("Approximate ") + label : label;
}

} // namespace vz
