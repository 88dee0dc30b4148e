#pragma once
// The floating player's root view as the player presenter's panels show it: per panel, the root view's
// model over the panel's player model and the window's reading session, the side-panels control and its
// menu window.

#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"

namespace vz {

class PreferenceStore;
class ReadNowPlayerViewModel;

// What the large view's toolbar, reader and side panes are made with, once per panel.
struct ReadNowOverlayToolbarContext {
    QQmlEngine& engine;
    HugeReadingSession& session;
    ReadNowPlayerViewModel& player; // the panel's
    QWindow* window;                // the panel's
    QObject* parent;                // owns what the toolbar makes
};

struct ReadNowOverlayRootViewOptions {
    // The Playlist view of the large view's side pane, made once per panel (what it makes is parented to
    // the context's `parent`); without it the pane shows its placeholder.
    std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)> playlistPane;
    // Likewise the Playback Statistics view of the side pane.
    std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)> statisticsPane;
    // The Experiments pane of the side pane, closed through the window's session; without it the pane
    // shows its placeholder.
    std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)> experimentsPane;
    // Where the side pane's width is kept; without it the pane opens at its minimum every time.
    PreferenceStore* sidePaneWidths = nullptr;
    // The large view's page when there is nothing to read; without it the view shows its placeholder.
    std::function<ReadNowOverlayPanelView(QQmlEngine&, QObject* parent)> gettingStarted;
    // The engine and voice toolbar of the large view's title row; without it the row keeps its place.
    std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)> voiceToolbar;
    // The reader of the read the large view shows; without it the view shows the getting-started page.
    std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)> reader;
};

ReadNowOverlayPanelViewFactory makeReadNowOverlayRootView(ReadNowOverlayRootViewOptions options = {});

} // namespace vz
