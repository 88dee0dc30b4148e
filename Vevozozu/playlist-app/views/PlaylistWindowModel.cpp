/*
 * Feeds the Playlist view: it turns the application state into displayed rows, and clicks and
 * commands into playlist operations. A change of the items or the query goes through
 * rebuildDisplayedRows(), directly or by way of the search, to showDisplayedRows(), which replaces
 * the rows and their ID lookup together; changes that leave the rows in place only go through
 * refresh(). Edits run as tasks that may outlast the window, so they reach it through a weak
 * pointer. A move is shown at once as a pending order, which is dropped when its task ends.
 */
#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/playlist/PlaylistRowDuration.h"
#include "Vevozozu/playlist/PlaylistSearch.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"

#include <QPointer>
#include <algorithm>

namespace vz {

// Rows.

int PlaylistRowsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: Qt's models ask for children by passing a valid parent, and no row has
    // any.
    return parent.isValid() ? 0 : int(m_window.displayedItems().size());
}

QHash<int, QByteArray> PlaylistRowsModel::roleNames() const
{
    return {{itemIdRole, "itemId"},
            {numberRole, "number"},
            {titleRole, "title"},
            {sourceLabelRole, "sourceLabel"},
            {durationTextRole, "durationText"},
            {durationAccessibilityRole, "durationAccessibility"},
            {selectedRole, "selected"},
            {playSymbolRole, "playSymbol"},
            {playTintedRole, "playTinted"},
            {playHelpRole, "playHelp"},
            {playAccessibilityLabelRole, "playAccessibilityLabel"},
            {playHintRole, "playHint"},
            {playEnabledRole, "playEnabled"},
            {rowIdentifierRole, "rowIdentifier"},
            {playIdentifierRole, "playIdentifier"},
            {rowAccessibilityLabelRole, "rowAccessibilityLabel"}};
}

void PlaylistRowsModel::refreshRows()
{
    // No roles are named, which tells views to read every role again. An empty list has no first
    // or last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

QVariant PlaylistRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlaylistItem& item = m_window.displayedItems()[index.row()];
    const AppState& state = m_window.operations().state();
    const PlaylistRowPlaybackState playback = m_window.playbackState(item);
    const bool paused = state.playback().isPlaybackPaused();
    // Pause is offered just while the current row is active and not paused. A paused row stays
    // currentActive, so it shows the play symbol and the word Resume.
    const bool showsPause = playback == PlaylistRowPlaybackState::currentActive && !paused;
    switch (role) {
    case itemIdRole:
        return item.id().toString(QUuid::WithoutBraces);
    case numberRole:
        return qlonglong(m_window.rowNumber(index.row()));
    case titleRole:
        return item.title();
    case sourceLabelRole:
        return item.sourceLabel();
    case durationTextRole:
    case durationAccessibilityRole: {
        // Both duration roles use one estimate, so the "~" on screen and the spoken "Approximate
        // duration" appear together.
        const PlaylistDurationEstimate duration =
            m_window.operations().savedAudio().playlistVisibleDuration(item);
        if (role == durationTextRole)
            return (duration.approximate ? QStringLiteral("~") : QString()) +
                   playlistRowDurationText(duration.seconds);
        return (duration.approximate ? QStringLiteral("Approximate duration ")
                                     : QStringLiteral("Duration ")) +
               playlistRowDurationAccessibilityText(duration.seconds);
    }
    case selectedRole:
        return m_window.selectedRowIDs().contains(item.id());
    case playSymbolRole:
        return showsPause ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    case playTintedRole:
        return playback != PlaylistRowPlaybackState::notCurrent;
    case playHelpRole:
        return playback == PlaylistRowPlaybackState::notCurrent ? QStringLiteral("Play From Here")
               : showsPause                                     ? QStringLiteral("Pause Reading")
                                                                : QStringLiteral("Resume Reading");
    case playAccessibilityLabelRole:
        return playback == PlaylistRowPlaybackState::notCurrent
                   ? QStringLiteral("Play ") + item.title() + QStringLiteral(" From Here")
                   : (showsPause ? QStringLiteral("Pause ") : QStringLiteral("Resume ")) + item.title();
    case playHintRole:
        if (playback == PlaylistRowPlaybackState::notCurrent)
            return QStringLiteral("Playback uses the currently selected engine and voice.");
        if (playback == PlaylistRowPlaybackState::currentIdle)
            return QStringLiteral(
                "Resumes from the saved position using the currently selected engine and voice.");
        return QString();
    case playEnabledRole:
        // A stop still being carried out disables the play button of every row, whatever that
        // row's own state.
        if (state.playback().isExplicitPlaybackStopPending())
            return false;
        return playback != PlaylistRowPlaybackState::currentActive ||
               state.queue().queueTransportMetrics().hasActiveTimelinePlayback ||
               m_window.operations().host().canPlayIdleHugeReadingRequest();
    case rowIdentifierRole:
        return InterfaceIdentifiers::playlistRowIdentifier(item.id());
    case playIdentifierRole:
        return InterfaceIdentifiers::playlistPlayButtonIdentifier(item.id());
    case rowAccessibilityLabelRole:
        return QStringLiteral("Playlist item ") + QString::number(m_window.rowNumber(index.row())) +
               QStringLiteral(": ") + item.title();
    }
    return {};
}

// The window.

PlaylistWindowModel::PlaylistWindowModel(PlaylistOperations& operations, bool standalone, QObject* parent,
                                         qsizetype searchFoldedTextBudget)
    : QObject(parent), m_ops(operations), m_state(operations.state()), m_standalone(standalone),
      m_rows(*this), m_search(operations, searchFoldedTextBudget, this), m_removal(this)
{
    connect(&m_search, &PlaylistRowSearch::queryChanged, this, &PlaylistWindowModel::onSearchQueryChanged);
    connect(&m_search, &PlaylistRowSearch::rowsFound, this, &PlaylistWindowModel::showDisplayedRows);
    Playlist& playlist = m_state.playlist();
    connect(&playlist, &Playlist::playlistItemsChanged, this, &PlaylistWindowModel::onPlaylistItemsChanged);
    connect(&playlist, &Playlist::playlistHistorySelectionChangeChanged, this,
            &PlaylistWindowModel::onHistorySelectionChange);
    // These signals change how rows and buttons look, not which rows there are, so a refresh is
    // enough and the view keeps its rows. The loop needs all of them to have the same signature.
    for (auto signal :
         {&Playlist::currentPlaylistLocationChanged, &Playlist::isApplyingPlaylistEditChanged,
          &Playlist::playlistEditUndoStackChanged, &Playlist::playlistEditRedoStackChanged,
          &Playlist::playlistCacheCleanupNeedsRetryChanged, &Playlist::playlistVisibleDurationByItemIDChanged,
          &Playlist::playlistNotSavingNoticeChanged})
        connect(&playlist, signal, this, &PlaylistWindowModel::refresh);
    connect(&m_state.playback(), &PlaybackFlags::isPlaybackPausedChanged, this,
            &PlaylistWindowModel::refresh);
    connect(&m_state.playback(), &PlaybackFlags::isExplicitPlaybackStopPendingChanged, this,
            &PlaylistWindowModel::refresh);
    connect(&m_state.queue(), &Queue::queueItemsChanged, this, &PlaylistWindowModel::refresh);
    // Seeded from the present items, so that the first change is compared with the real list and
    // not with an empty one.
    for (const PlaylistItem& item : playlist.playlistItems())
        m_lastItemIDs.append(item.id());
    rebuildDisplayedRows(true);
}

QString PlaylistWindowModel::notSavingNotice() const
{
    return m_state.playlist().playlistNotSavingNotice();
}

void PlaylistWindowModel::refresh()
{
    m_rows.refreshRows();
    emit changed();
}

void PlaylistWindowModel::rebuildDisplayedRows(bool baseChanged)
{
    // Passed as a function so that the search can skip building the list when its index still
    // holds. A pending order is already applied in it, which keeps moved rows in their new places
    // through any rebuild.
    const auto base = [this] { return m_moves.ordered(m_state.playlist().playlistItems()); };
    if (!m_search.active()) {
        // Stopped before the full list is shown; otherwise the late answer of a search under way
        // could replace it with the matches of an old query.
        m_search.stop();
        showDisplayedRows(base());
        return;
    }
    m_search.search(base, baseChanged);
}

void PlaylistWindowModel::showDisplayedRows(const QList<PlaylistItem>& displayed)
{
    m_displayed = displayed;
    // Values of this lookup are used as indexes into m_displayed, so the two must be replaced
    // together, before the reset and changed() let anyone read them.
    m_displayedRowByID.clear();
    m_displayedRowByID.reserve(m_displayed.size());
    for (qsizetype i = 0; i < m_displayed.size(); ++i)
        m_displayedRowByID.insert(m_displayed[i].id(), i);
    m_widths = PlaylistTableColumnWidths::measured(m_displayed);
    m_rows.resetRows();
    emit changed();
}

void PlaylistWindowModel::onPlaylistItemsChanged()
{
    QList<QUuid> ids;
    for (const PlaylistItem& item : m_state.playlist().playlistItems())
        ids.append(item.id());
    // With the same IDs in the same order only the contents changed, and the selection stands.
    // Otherwise selected items that left the playlist are dropped here, before the rebuild, so
    // that the new rows show the reduced selection.
    if (ids != m_lastItemIDs) {
        const QSet<QUuid> present(ids.begin(), ids.end());
        QSet<QUuid> kept;
        for (const QUuid& id : m_selected)
            if (present.contains(id))
                kept.insert(id);
        m_selected = std::move(kept);
        m_lastItemIDs = std::move(ids);
    }
    rebuildDisplayedRows(true);
}

void PlaylistWindowModel::onHistorySelectionChange()
{
    const auto& change = m_state.playlist().playlistHistorySelectionChange();
    if (!change)
        return;
    QSet<QUuid> selection = m_selected;
    // A removal takes its items out of the selection. Any other action replaces the selection with
    // those of its items that are displayed, which may be none while a search hides them.
    if (change->action == PlaylistHistorySelectionChange::Action::remove) {
        selection.subtract(change->itemIDs);
    } else {
        selection.clear();
        for (const QUuid& id : change->itemIDs)
            if (m_displayedRowByID.contains(id))
                selection.insert(id);
    }
    setSelection(std::move(selection));
}

void PlaylistWindowModel::setSelection(QSet<QUuid> selection)
{
    // An equal selection causes no signal, so repeated clicks on a row do not make the view read
    // all rows again.
    if (selection == m_selected)
        return;
    m_selected = std::move(selection);
    refresh();
}

void PlaylistWindowModel::onSearchQueryChanged()
{
    // Cleared directly and not through setSelection(), since the rebuild that follows announces
    // the change. The items are the same as before, hence false: the search can use its folded
    // texts again.
    m_selected.clear();
    m_selectionAnchor.reset();
    rebuildDisplayedRows(false);
}

bool PlaylistWindowModel::isEmpty() const
{
    return m_state.playlist().playlistItems().isEmpty();
}

bool PlaylistWindowModel::canRedo() const
{
    return !m_state.playlist().isApplyingPlaylistEdit() &&
           !m_state.playlist().playlistEditRedoStack().isEmpty();
}

bool PlaylistWindowModel::canClear() const
{
    return !isEmpty() && !m_state.playlist().isApplyingPlaylistEdit();
}

bool PlaylistWindowModel::showsRetryCleanup() const
{
    return m_state.playlist().playlistCacheCleanupNeedsRetry();
}

bool PlaylistWindowModel::canRetryCleanup() const
{
    return isEmpty() && !m_state.playlist().isApplyingPlaylistEdit();
}

bool PlaylistWindowModel::rowsMovable() const
{
    // A search shows only part of the playlist, and an order made from those rows would lack the
    // hidden items. A pending order bars a second move until the first has ended.
    return !m_state.playlist().isApplyingPlaylistEdit() && !m_moves.pendingOrder() && !m_search.active();
}

std::optional<QUuid> PlaylistWindowModel::currentVisibleItemID() const
{
    const auto& cursor = m_state.playlist().currentPlaylistLocation();
    // A current item that the search hides counts as absent, so there is no row to scroll to.
    if (cursor && m_displayedRowByID.contains(cursor->itemID))
        return cursor->itemID;
    return std::nullopt;
}

qint64 PlaylistWindowModel::rowNumber(qsizetype row) const
{
    if (!m_search.active())
        return row + 1;
    // While searching, a row keeps its number in the whole playlist: a first match at position 11,
    // counted from 0, shows 12. The displayed row stands in when the playlist no longer has the
    // item.
    return m_state.playlist().playlistItemPosition(m_displayed[row].id()).value_or(row) + 1;
}

PlaylistRowPlaybackState PlaylistWindowModel::playbackState(const PlaylistItem& item) const
{
    const auto& cursor = m_state.playlist().currentPlaylistLocation();
    // At most the item under the playlist's cursor is current; whether it is active or idle then
    // depends on the queue having timeline playback.
    if (!cursor || cursor->itemID != item.id())
        return PlaylistRowPlaybackState::notCurrent;
    return m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback
               ? PlaylistRowPlaybackState::currentActive
               : PlaylistRowPlaybackState::currentIdle;
}

void PlaylistWindowModel::clickRow(int row, int modifiers)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    const QUuid id = m_displayed[row].id();
    QSet<QUuid> selection = m_selected;
    // Shift is tested before Control, so both together select a range. The anchor stays where it
    // is, so a further Shift click measures from the same row: with the anchor at 5, a click on 2
    // selects 2 to 5, and one on 7 then selects 5 to 7. If the anchor is not displayed, the click
    // is handled as one without Shift.
    if (modifiers & Qt::ShiftModifier && m_selectionAnchor &&
        m_displayedRowByID.contains(*m_selectionAnchor)) {
        const qsizetype anchor = m_displayedRowByID.value(*m_selectionAnchor);
        selection.clear();
        for (qsizetype i = std::min<qsizetype>(anchor, row); i <= std::max<qsizetype>(anchor, row); ++i)
            selection.insert(m_displayed[i].id());
    } else if (modifiers & Qt::ControlModifier) {
        // remove() returns false when the row was not selected, which makes this a toggle. The row
        // becomes the anchor even when it was just deselected.
        if (!selection.remove(id))
            selection.insert(id);
        m_selectionAnchor = id;
    } else {
        selection = {id};
        m_selectionAnchor = id;
    }
    setSelection(std::move(selection));
}

void PlaylistWindowModel::doubleClickRow(int row)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    const QUuid id = m_displayed[row].id();
    m_selectionAnchor = id;
    setSelection({id});
    m_ops.playPlaylistItem(id, false, true, std::nullopt, false);
}

void PlaylistWindowModel::deleteSelection()
{
    requestRemoval(m_selected);
}

QString PlaylistWindowModel::contextMenuTitle(int row) const
{
    if (row < 0 || row >= m_displayed.size())
        return {};
    const QUuid id = m_displayed[row].id();
    // Acting on a selected row acts on the whole selection.
    const qsizetype count = m_selected.contains(id) ? m_selected.size() : 1;
    return count == 1
               ? QStringLiteral("Remove from Playlist")
               : QStringLiteral("Remove ") + QString::number(count) + QStringLiteral(" Items from Playlist");
}

void PlaylistWindowModel::removeFromContextMenu(int row)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    const QUuid id = m_displayed[row].id();
    // A copy, because setSelection() below replaces m_selected. A row outside the selection
    // becomes the whole selection, so the highlighted rows are the ones that the sheet asks about.
    const QSet<QUuid> ids = m_selected.contains(id) ? m_selected : QSet<QUuid>{id};
    setSelection(ids);
    requestRemoval(ids);
}

void PlaylistWindowModel::requestRemoval(const QSet<QUuid>& itemIDs)
{
    // Items that are not displayed are left out, so the user is not asked about rows out of sight.
    // If none remain, askToRemove() asks nothing.
    QSet<QUuid> kept;
    for (const QUuid& id : itemIDs)
        if (m_displayedRowByID.contains(id))
            kept.insert(id);
    // Read before the set is moved into the request, as the title is looked up through its single
    // ID.
    const QString onlyTitle =
        kept.size() == 1 ? m_displayed[m_displayedRowByID.value(*kept.begin())].title() : QString();
    m_removal.askToRemove(std::move(kept), onlyTitle);
}

void PlaylistWindowModel::requestClear()
{
    if (!canClear())
        return;
    // Taken from the playlist and not from m_displayed, so that items hidden by a search are
    // counted and cleared too.
    const QList<PlaylistItem>& items = m_state.playlist().playlistItems();
    m_removal.askToClear(playlistItemIDSet(items), items.size());
}

Task<void> PlaylistWindowModel::runEdit(Task<bool> edit, QPointer<PlaylistWindowModel> self,
                                        QSet<QUuid> deselect)
{
    // The window may be destroyed while the edit runs, so self is tested after the wait. The
    // selection is also read then, which keeps clicks made in the meantime, and a failed edit
    // leaves it unchanged.
    const bool done = co_await std::move(edit);
    if (done && self) {
        QSet<QUuid> selection = self->m_selected;
        selection.subtract(deselect);
        self->setSelection(std::move(selection));
    }
}

void PlaylistWindowModel::confirmRemoval()
{
    // Taking the request empties it first, so a second confirmation of the same sheet finds
    // nothing and starts no second edit.
    const std::optional<PlaylistRemovalConfirmation::Request> taken = m_removal.take();
    if (!taken)
        return;
    const PlaylistRemovalConfirmation::Request& request = *taken;
    Task<bool> edit = request.isClear ? m_ops.clearPlaylist() : m_ops.removePlaylistItems(request.itemIDs);
    m_ops.start(runEdit(std::move(edit), this, request.itemIDs));
}

void PlaylistWindowModel::undo()
{
    // The empty set means that nothing is deselected when the edit ends; selection changes that
    // belong to the history arrive through onHistorySelectionChange().
    if (canUndo())
        m_ops.start(runEdit(m_ops.undoPlaylistEdit(), this, {}));
}

void PlaylistWindowModel::redo()
{
    if (canRedo())
        m_ops.start(runEdit(m_ops.redoPlaylistEdit(), this, {}));
}

void PlaylistWindowModel::retryCleanup()
{
    if (m_state.playlist().playlistCacheCleanupNeedsRetry() && isEmpty())
        m_ops.clearPlaylistAudioCache();
}

void PlaylistWindowModel::scrollToCurrent()
{
    if (const auto id = currentVisibleItemID())
        emit scrollRequested(int(m_displayedRowByID.value(*id)));
}

void PlaylistWindowModel::setSidePane(SidePane pane)
{
    m_sidePane = std::move(pane);
    emit changed();
}

void PlaylistWindowModel::close()
{
    // The callback is set through setSidePane(); without one, closing from here does nothing.
    if (m_sidePane.close)
        m_sidePane.close();
}

void PlaylistWindowModel::viewShown()
{
    revealRequested();
}

void PlaylistWindowModel::revealRequested()
{
    // Asking uses up the pending reveal, so of the two callers, the view being shown and the
    // session's request, the one that finds it due does the scrolling.
    if (m_sidePane.consumePendingReveal && m_sidePane.consumePendingReveal())
        scrollToCurrent();
}

Task<void> PlaylistWindowModel::runReorder(Task<bool> edit, QPointer<PlaylistWindowModel> self)
{
    // A failed reorder must still reach the cleanup below. Were the pending order left in place,
    // rowsMovable() would stay false and the window would go on showing an order that the store
    // does not have.
    try {
        co_await std::move(edit);
    } catch (...) {
    }
    if (self) {
        // Dropped before the rebuild, so the rows follow the store again: in the new order if it
        // was applied, back in the old one if not.
        self->m_moves.setPendingOrder(std::nullopt);
        self->rebuildDisplayedRows(true);
    }
}

void PlaylistWindowModel::moveRows(const QList<int>& sourceOffsets, int destination)
{
    // The same gate as a drag's: a move while another edit is applied would be refused by the store after
    // the rows had been shown in their new places.
    if (!rowsMovable())
        return;
    auto order = PlaylistRowMoves::orderAfterMove(
        m_displayed, PlaylistRowMoves::rowsMovingWith(m_displayed, m_selected, sourceOffsets), destination,
        m_state.playlist().playlistItems());
    if (!order)
        return;
    // Copied here, because the order itself is moved into the edit below. The rows show their new
    // places before the store has done its work.
    m_moves.setPendingOrder(*order);
    rebuildDisplayedRows(true);
    m_ops.start(runReorder(m_ops.reorderPlaylist(std::move(*order)), this));
}

bool PlaylistWindowModel::canMoveRowBy(int row, int step) const
{
    const QList<int> moved = PlaylistRowMoves::rowsMovingWith(m_displayed, m_selected, {row});
    // The empty check comes before destinationOfStep(), which reads the first and last offsets. A
    // step up from row 0 gives destination -1, clamped to 0; the order stays the same and the
    // answer is false.
    return step != 0 && !moved.isEmpty() && rowsMovable() &&
           PlaylistRowMoves::orderAfterMove(m_displayed, moved,
                                            PlaylistRowMoves::destinationOfStep(moved, step),
                                            m_state.playlist().playlistItems())
               .has_value();
}

void PlaylistWindowModel::moveRowBy(int row, int step)
{
    const QList<int> moved = PlaylistRowMoves::rowsMovingWith(m_displayed, m_selected, {row});
    if (step == 0 || moved.isEmpty())
        return;
    // The single row is passed on, and moveRows() widens it to the selection again. With rows 2
    // and 4 selected, a step down gives 4 + 2 = 6, so both land together after row 5. Just the
    // sign of the step counts.
    moveRows({row}, PlaylistRowMoves::destinationOfStep(moved, step));
}

void PlaylistWindowModel::moveSelectionBy(int step)
{
    // Any selected row stands for the whole selection, so the first one found is enough.
    for (qsizetype i = 0; i < m_displayed.size(); ++i)
        if (m_selected.contains(m_displayed[i].id()))
            return moveRowBy(int(i), step);
}

void PlaylistWindowModel::pressPlayControl(int row)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    // Copied, so that the item stays valid if starting playback causes the displayed rows to be
    // replaced.
    const PlaylistItem item = m_displayed[row];
    switch (playbackState(item)) {
    case PlaylistRowPlaybackState::notCurrent:
        m_ops.playPlaylistItem(item.id(), false, true, std::nullopt, false);
        break;
    // An idle current row differs from the case above in the second argument alone; an active one
    // is handed to the live control instead.
    case PlaylistRowPlaybackState::currentIdle:
        m_ops.playPlaylistItem(item.id(), true, true, std::nullopt, false);
        break;
    case PlaylistRowPlaybackState::currentActive:
        m_ops.pressLiveItemPlayControl();
        break;
    }
}

void PlaylistWindowModel::rowShown(const QString& itemID)
{
    const QUuid id(itemID);
    // Text that is not a valid UUID parses as null and is ignored.
    if (id.isNull())
        return;
    // Counted, since during a reset an item can have an old and a new row at the same time.
    ++m_shownRows[id];
    m_ops.start(m_ops.savedAudio().hydratePlaylistVisibleDuration(id));
}

void PlaylistWindowModel::rowHidden(const QString& itemID)
{
    const QUuid id(itemID);
    const auto it = m_shownRows.find(id);
    // With two rows for the item the count falls to 1 and nothing more happens; the fall to 0
    // leads to the check below. An item that is not counted is ignored.
    if (it == m_shownRows.end() || --*it > 0)
        return;
    // A reset of the rows takes every row away and then makes them anew: the item is forgotten only
    // when no new row showed it by the next turn, so its exact duration does not fall back to "~".
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Looked up again, because rowShown() may have raised the count since, or an earlier
            // queued check may have removed the entry.
            const auto left = m_shownRows.constFind(id);
            if (left == m_shownRows.cend() || *left > 0)
                return;
            m_shownRows.remove(id);
            m_ops.savedAudio().cancelPlaylistVisibleDurationHydration(id);
        },
        Qt::QueuedConnection);
}

} // namespace vz
