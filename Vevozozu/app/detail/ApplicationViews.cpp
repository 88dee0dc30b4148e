#include "Vevozozu/app/detail/ApplicationViews.h"

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/appearance/SystemColorScheme.h"
#include "platform/windowing/DesktopCompositing.h"

namespace vz {

ApplicationViews::ApplicationViews()
    : m_colorScheme(std::make_unique<SystemColorScheme>()),
      m_compositing(std::make_unique<X11DesktopCompositing>()),
      m_appearance(std::make_unique<ReadNowSystemAppearance>(m_colorScheme.get(), m_compositing.get())),
      m_engine(std::make_unique<QQmlEngine>())
{
    // The player's and the chrome's views are in nearly every window; the other modules install
    // themselves with their first window.
    installReadNowPlayerChromeViews(*m_engine, m_appearance.get());
}

ApplicationViews::~ApplicationViews() = default;

} // namespace vz
