/*
 * Derives the finished card look from the snapshot's raw settings and formats queue positions for
 * display. The theme fields set by applyTheme() decide light or dark, and both look getters ask
 * isLightSurface() so that shell and backdrop agree.
 */
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

namespace vz {

void ReadNowOverlayPresentationState::applyTheme(ReadNowBarTheme theme)
{
    readNowThemePresentation = readNowBarTheme::presentation(theme);
    readNowBarAppearance = readNowBarTheme::appearance(theme);
    readNowBarColorSource = readNowBarTheme::colorSource(theme);
}

ReadNowOuterShellStyle ReadNowOverlayPresentationState::outerShellStyle(bool systemIsDark) const
{
    const ReadNowOuterShellStyle look = isLightSurface(systemIsDark)
                                            ? ReadNowOuterShellStyle::light(outerStyle)
                                            : ReadNowOuterShellStyle::dark(outerStyle);
    // The raw strength is normalised at this point, so an out-of-range or non-finite setting
    // cannot reach scaled().
    return look.scaled(readNowCard::normalisedFinishStrength(finishStrength));
}

ReadNowBackdropStyle ReadNowOverlayPresentationState::backdropStyle(bool systemIsDark) const
{
    // The large reading presentation gets a blur of 0 whatever the setting says; the stored
    // backgroundBlur is untouched and applies again in the other presentations.
    return {isLightSurface(systemIsDark), readNowBarAppearance.barBackground, backdropBlendingMode,
            presentation == ReadNowOverlayIdlePresentation::hugeReading ? 0.0 : backgroundBlur};
}

QString compactText(const ReadNowOverlayQueueNavigationPosition& position)
{
    return QString::number(position.index + 1) + QLatin1Char('/') + QString::number(position.totalCount);
}

QString displayText(qsizetype index, qsizetype totalCount)
{
    return QStringLiteral("Now %1 of %2").arg(index + 1).arg(totalCount);
}

} // namespace vz
