#include "Vevozozu/app-state/groups/PlayerTexts.h"

namespace vz {

PlayerTexts::PlayerTexts(QObject* parent) : QObject(parent)
{
    m_readNowOverlayText.initialize(initialReadNowOverlayText);
    m_readNowOverlayPreviewElapsedText.initialize(QStringLiteral("0:00"));
    m_readNowOverlayPreviewRemainingText.initialize(QStringLiteral("-0:00"));
}

} // namespace vz
