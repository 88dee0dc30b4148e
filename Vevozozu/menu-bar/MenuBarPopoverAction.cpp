/*
 * Decides for each action of the menu bar popover how it is carried out and whether it is enabled,
 * and keeps the keyboard selection among the enabled ones. The current conditions go through the
 * enabled check into an ordered item list, which is handed to the navigation object. That object
 * moves the selection along the list and drops it when its action can no longer be activated. A
 * separate function gives the label of a shortcut.
 */
#include "Vevozozu/menu-bar/MenuBarPopoverAction.h"

#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"

#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"

#include <algorithm>
#include <cmath>

namespace vz {

using A = MenuBarPopoverAction;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an action is added. The return after it serves values outside the enumeration.
MenuBarPopoverActionRoute menuBarPopoverActionRoute(MenuBarPopoverAction action)
{
    switch (action) {
    case A::pausePlayback:
    case A::stopPlayback:
    case A::previousSentence:
    case A::nextSentence:
    case A::previousPlaylistItem:
    case A::nextPlaylistItem:
    case A::toggleMiniStripInformation:
        return MenuBarPopoverActionRoute::atOnce;
    case A::bookReading:
    case A::readURL:
        return MenuBarPopoverActionRoute::insidePopover;
    case A::scrubPlayback:
        return MenuBarPopoverActionRoute::none;
    case A::readSelection:
    case A::ocrCapture:
    case A::readClipboard:
    case A::playlistPosition:
    case A::showMiniStrip:
    case A::showIconPill:
    case A::openWorkspace:
    case A::playlist:
    case A::playbackStatistics:
    case A::experiments:
    case A::chooseVoiceConfiguration:
    case A::openSettings:
    case A::openKeyboardShortcuts:
    case A::quitApplication:
        return MenuBarPopoverActionRoute::afterClose;
    }
    return MenuBarPopoverActionRoute::none;
}

// Actions without a case of their own are enabled, so a new action that depends on a condition
// needs one here.
bool isMenuBarPopoverActionEnabled(MenuBarPopoverAction action, const MenuBarPopoverConditions& c)
{
    const bool canStartRead = !c.isInstallingBackend && !c.isPocketSelectedWithoutVoices;
    switch (action) {
    case A::readSelection:
    case A::readURL:
    case A::readClipboard:
        return canStartRead;
    case A::ocrCapture:
        return canStartRead && !c.isPerformingOCR;
    case A::bookReading:
        return !c.isBusyForBookReading;
    case A::pausePlayback:
        // A pending explicit stop overrides the rest: with a live session and a stop pending,
        // pause is disabled.
        return !c.isExplicitPlaybackStopPending && (c.hasLiveReadSession || c.canPlayIdleHugeReadingRequest);
    case A::stopPlayback:
        return c.hasActiveReadWork;
    case A::previousSentence:
        return c.canStepSentenceBackward;
    case A::nextSentence:
        return c.canStepSentenceForward;
    case A::scrubPlayback:
        // The finite check is needed for infinity, which would pass the comparison with zero. NaN
        // fails both.
        return std::isfinite(c.displayedItemDurationSeconds) && c.displayedItemDurationSeconds > 0;
    case A::previousPlaylistItem:
        return c.canStepPlaylistItemBackward;
    case A::nextPlaylistItem:
        return c.canStepPlaylistItemForward;
    case A::openKeyboardShortcuts:
        return false; // never a navigation item
    default:
        return true;
    }
}

std::vector<MenuBarPopoverNavigationItem>
menuBarPopoverNavigationItems(const MenuBarPopoverConditions& conditions)
{
    // This is the order in which the keyboard moves. openKeyboardShortcuts is the one action left
    // out.
    static constexpr A order[] = {A::pausePlayback,
                                  A::stopPlayback,
                                  A::previousSentence,
                                  A::scrubPlayback,
                                  A::nextSentence,
                                  A::previousPlaylistItem,
                                  A::playlistPosition,
                                  A::nextPlaylistItem,
                                  A::toggleMiniStripInformation,
                                  A::readSelection,
                                  A::ocrCapture,
                                  A::bookReading,
                                  A::readURL,
                                  A::readClipboard,
                                  A::showMiniStrip,
                                  A::showIconPill,
                                  A::openWorkspace,
                                  A::playlist,
                                  A::playbackStatistics,
                                  A::experiments,
                                  A::chooseVoiceConfiguration,
                                  A::openSettings,
                                  A::quitApplication};
    std::vector<MenuBarPopoverNavigationItem> items;
    items.reserve(std::size(order));
    for (A action : order)
        items.push_back({action, isMenuBarPopoverActionEnabled(action, conditions)});
    return items;
}

// Does not check the action against the items: a disabled one can be selected, and
// activatableAction then returns nothing. Setting the same value again sends no signal.
void MenuBarPopoverKeyboardNavigation::setSelectedAction(std::optional<MenuBarPopoverAction> action)
{
    if (m_selected == action)
        return;
    m_selected = action;
    emit selectedActionChanged();
}

void MenuBarPopoverKeyboardNavigation::setItems(std::vector<MenuBarPopoverNavigationItem> items)
{
    if (items != m_items) {
        m_items = std::move(items);
        emit itemsChanged();
    }
    // Checked even when the items are unchanged, because the selection may have been set to a
    // disabled action since. itemsChanged goes out first, so its handlers can still see the old
    // selection.
    if (m_selected && !activatableAction())
        setSelectedAction(std::nullopt);
}

// Disabled items are skipped and the ends do not wrap around.
void MenuBarPopoverKeyboardNavigation::moveSelection(bool forward)
{
    std::vector<MenuBarPopoverAction> enabled;
    for (const auto& item : m_items)
        if (item.isEnabled)
            enabled.push_back(item.action);
    if (enabled.empty()) {
        setSelectedAction(std::nullopt);
        return;
    }
    // A selected action that is no longer enabled is treated like no selection: forward starts at
    // the first enabled item, backward at the last.
    const auto at = m_selected ? std::ranges::find(enabled, *m_selected) : enabled.end();
    if (at == enabled.end()) {
        setSelectedAction(forward ? enabled.front() : enabled.back());
        return;
    }
    const auto i = std::size_t(at - enabled.begin());
    // With three enabled items, forward from 2 gives min(3, 2) and stays at 2. The index is
    // unsigned, so going back from 0 needs its own case or it would wrap to a huge number.
    setSelectedAction(enabled[forward ? std::min(i + 1, enabled.size() - 1) : (i == 0 ? 0 : i - 1)]);
}

// Gives the selected action if the list holds it and it is enabled, otherwise nothing.
std::optional<MenuBarPopoverAction> MenuBarPopoverKeyboardNavigation::activatableAction() const
{
    if (!m_selected)
        return std::nullopt;
    const auto item = std::ranges::find_if(m_items, [&](const auto& i) { return i.action == *m_selected; });
    if (item == m_items.end() || !item->isEnabled)
        return std::nullopt;
    return m_selected;
}

// A shortcut without a key code counts as unassigned and gives the invitation to set one instead
// of a label.
MenuBarShortcutPresentation menuBarShortcutPresentation(const KeyboardShortcutConfiguration& configuration,
                                                        AppShortcutKind kind)
{
    const KeyboardShortcut shortcut = configuration.shortcut(kind);
    if (!shortcut.keyCode)
        return MenuBarShortcutPresentation::setShortcut();
    // Named as this desktop's keyboards print the keys, as the shortcut editor shows them.
    return MenuBarShortcutPresentation::assigned(ShortcutKeycaps::compactLabel(shortcut));
}

} // namespace vz
