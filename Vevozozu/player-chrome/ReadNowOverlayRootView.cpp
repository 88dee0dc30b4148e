#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

namespace vz {

ReadNowOverlayPanelViewFactory makeReadNowOverlayRootView(ReadNowOverlayRootViewOptions options)
{
    return [options = std::move(options)](QQmlEngine& engine, ReadNowOverlayQtPanel& panel,
                                          HugeReadingSession& session, bool reduceMotion) {
        registerReadNowPlayerChromeQmlModule();
        ReadNowPlayerViewModel& player = panel.model();
        auto* chrome = new ReadNowOverlayViewModel(player, &session, true, &panel);
        auto* popover = new HugeReadingPanelsPopoverWindow(engine, player, panel.window(), &panel);
        auto* panels = new HugeReadingPanelsControlModel(session, popover, &panel);
        ReadNowOverlayPanelView view;
        view.source = QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/ReadNowOverlayView.qml"));
        view.properties = {{QStringLiteral("chrome"), QVariant::fromValue<QObject*>(chrome)},
                           {QStringLiteral("panels"), QVariant::fromValue<QObject*>(panels)},
                           {QStringLiteral("reduceMotion"), reduceMotion}};
        const auto insert = [&](const char* name, const ReadNowOverlayPanelView& pane) {
            view.properties.insert(QLatin1String(name),
                                   QVariantMap{{QStringLiteral("source"), pane.source},
                                               {QStringLiteral("properties"), pane.properties}});
        };
        const auto addPane = [&](const char* name, const auto& make) {
            if (make)
                insert(name, make(engine, &panel));
        };
        addPane("playlistPane", options.playlistPane);
        addPane("statisticsPane", options.statisticsPane);
        addPane("gettingStarted", options.gettingStarted);
        const ReadNowOverlayToolbarContext context{engine, session, player, panel.window(), &panel};
        if (options.voiceToolbar)
            insert("voiceToolbar", options.voiceToolbar(context));
        if (options.experimentsPane)
            insert("experimentsPane", options.experimentsPane(context));
        if (options.reader)
            insert("reader", options.reader(context));
        return view;
    };
}

} // namespace vz
