#pragma once
// The popover's commands. No popover control acts by itself: each dispatches one MenuBarPopoverAction, and
// the status item's router decides whether it runs at once, opens a panel inside the popover or runs
// after the popover has closed. The same actions are the stops of keyboard navigation.

#include "Vevozozu/app-state/records/RawValues.h"
#include "VevozozuShortcutSupport/AppShortcutKind.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vz {

struct KeyboardShortcutConfiguration;

enum class MenuBarPopoverAction {
    readSelection,
    bookReading,
    readURL,
    ocrCapture,
    readClipboard,
    pausePlayback,
    stopPlayback,
    previousSentence,
    scrubPlayback,
    nextSentence,
    previousPlaylistItem,
    playlistPosition,
    nextPlaylistItem,
    toggleMiniStripInformation,
    showMiniStrip,
    showIconPill,
    openWorkspace,
    playlist,
    playbackStatistics,
    experiments,
    chooseVoiceConfiguration,
    openSettings,
    openKeyboardShortcuts,
    quitApplication
};
template <> struct RawValues<MenuBarPopoverAction> {
    using E = MenuBarPopoverAction;
    static constexpr RawValueList<E, 24> names{{VZ_RAW_CASE(E, readSelection),
                                                VZ_RAW_CASE(E, bookReading),
                                                VZ_RAW_CASE(E, readURL),
                                                VZ_RAW_CASE(E, ocrCapture),
                                                VZ_RAW_CASE(E, readClipboard),
                                                VZ_RAW_CASE(E, pausePlayback),
                                                VZ_RAW_CASE(E, stopPlayback),
                                                VZ_RAW_CASE(E, previousSentence),
                                                VZ_RAW_CASE(E, scrubPlayback),
                                                VZ_RAW_CASE(E, nextSentence),
                                                VZ_RAW_CASE(E, previousPlaylistItem),
                                                VZ_RAW_CASE(E, playlistPosition),
                                                VZ_RAW_CASE(E, nextPlaylistItem),
                                                VZ_RAW_CASE(E, toggleMiniStripInformation),
                                                VZ_RAW_CASE(E, showMiniStrip),
                                                VZ_RAW_CASE(E, showIconPill),
                                                VZ_RAW_CASE(E, openWorkspace),
                                                VZ_RAW_CASE(E, playlist),
                                                VZ_RAW_CASE(E, playbackStatistics),
                                                VZ_RAW_CASE(E, experiments),
                                                VZ_RAW_CASE(E, chooseVoiceConfiguration),
                                                VZ_RAW_CASE(E, openSettings),
                                                VZ_RAW_CASE(E, openKeyboardShortcuts),
                                                VZ_RAW_CASE(E, quitApplication)}};
};

// Where an action's effect runs.
enum class MenuBarPopoverActionRoute {
    atOnce,        // with the popover still open
    insidePopover, // opens a panel in place of the popover's content
    afterClose,    // the popover closes first (at once when it is not shown)
    none,          // the scrubber: only the arrow keys drive it
};
MenuBarPopoverActionRoute menuBarPopoverActionRoute(MenuBarPopoverAction action);

// What the enabled flags of the navigation items are computed from, read off the application state.
struct MenuBarPopoverConditions {
    bool isInstallingBackend = false;
    bool isPocketSelectedWithoutVoices = false;
    bool isBusyForBookReading = false;
    bool isPerformingOCR = false;
    bool isExplicitPlaybackStopPending = false;
    bool hasLiveReadSession = false;
    bool canPlayIdleHugeReadingRequest = false;
    bool hasActiveReadWork = false;
    bool canStepSentenceBackward = false;
    bool canStepSentenceForward = false;
    double displayedItemDurationSeconds = 0;
    bool canStepPlaylistItemBackward = false;
    bool canStepPlaylistItemForward = false;
};

struct MenuBarPopoverNavigationItem {
    MenuBarPopoverAction action;
    bool isEnabled = true;
    bool operator==(const MenuBarPopoverNavigationItem&) const = default;
};

bool isMenuBarPopoverActionEnabled(MenuBarPopoverAction action, const MenuBarPopoverConditions& conditions);
// The navigable actions in screen order (mini strip, Playlist steps, the three columns, the voice selector,
// the footer); Open Keyboard Shortcuts is never one.
std::vector<MenuBarPopoverNavigationItem>
menuBarPopoverNavigationItems(const MenuBarPopoverConditions& conditions);

// The keyboard selection over the enabled items, shared by every popover view. The selected action is
// always an enabled item's, or none. Main thread.
class MenuBarPopoverKeyboardNavigation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::vector<MenuBarPopoverNavigationItem>& items() const { return m_items; }
    std::optional<MenuBarPopoverAction> selectedAction() const { return m_selected; }
    void setSelectedAction(std::optional<MenuBarPopoverAction> action);

    // Stores the list and drops a selection whose item is gone or disabled.
    void setItems(std::vector<MenuBarPopoverNavigationItem> items);
    // One enabled item on, or back; stops at either end. Without a selection: the first (last) enabled item.
    void moveSelection(bool forward);
    // The selected action while its item is enabled.
    std::optional<MenuBarPopoverAction> activatableAction() const;

signals:
    void itemsChanged();
    void selectedActionChanged();

private:
    std::vector<MenuBarPopoverNavigationItem> m_items;
    std::optional<MenuBarPopoverAction> m_selected;
};

// The one entry point of every popover control.
class MenuBarPopoverActionDispatcher {
public:
    explicit MenuBarPopoverActionDispatcher(std::function<void(MenuBarPopoverAction)> handler)
        : m_handler(std::move(handler))
    {
    }
    void dispatch(MenuBarPopoverAction action) const
    {
        if (m_handler)
            m_handler(action);
    }

private:
    std::function<void(MenuBarPopoverAction)> m_handler;
};

// How a row shows its action's global shortcut: the assigned shortcut's text, or a "Set Shortcut" segment.
struct MenuBarShortcutPresentation {
    enum class Kind { assigned, setShortcut };
    Kind kind = Kind::setShortcut;
    QString text; // the shortcut's display text when assigned

    static MenuBarShortcutPresentation assigned(QString text) { return {Kind::assigned, std::move(text)}; }
    static MenuBarShortcutPresentation setShortcut() { return {Kind::setShortcut, {}}; }
    bool operator==(const MenuBarShortcutPresentation& other) const
    {
        return kind == other.kind && (kind == Kind::setShortcut || text == other.text);
    }
};
MenuBarShortcutPresentation menuBarShortcutPresentation(const KeyboardShortcutConfiguration& configuration,
                                                        AppShortcutKind kind);

} // namespace vz
