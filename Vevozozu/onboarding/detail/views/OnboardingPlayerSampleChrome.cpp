#include "Vevozozu/onboarding/detail/views/OnboardingPlayerSampleChrome.h"

#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

namespace vz {

QObject* OnboardingPlayerSampleChrome::player() const
{
    return m_player;
}

void OnboardingPlayerSampleChrome::setPlayer(QObject* player)
{
    auto* model = qobject_cast<ReadNowPlayerViewModel*>(player);
    if (model == m_player)
        return;
    delete m_chrome;
    m_player = model;
    // No reading session and no application state: a sample has no voice row or panels.
    m_chrome = model ? new ReadNowOverlayViewModel(*model, nullptr, false, this) : nullptr;
    emit chromeChanged();
}

} // namespace vz
