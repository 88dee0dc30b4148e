#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/appearance/SystemColorScheme.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QQmlEngine>

namespace vz::testing {

namespace {

struct Views {
    SystemColorScheme colorScheme;
    X11DesktopCompositing compositing;
    ReadNowSystemAppearance appearance{&colorScheme, &compositing};
    QQmlEngine engine;
    Views() { installReadNowPlayerViews(engine, &appearance); }
};

Views& views()
{
    static Views* made = new Views;
    return *made;
}

} // namespace

QQmlEngine& desktopViewEngine()
{
    return views().engine;
}

ReadNowSystemAppearance& desktopViewAppearance()
{
    return views().appearance;
}

void useDesktopViews(ReadNowOverlayApplicationPresenter::Options& options)
{
    options.engine = &views().engine;
    options.colorScheme = &views().colorScheme;
    if (!options.compositing)
        options.compositing = &views().compositing;
}

} // namespace vz::testing
