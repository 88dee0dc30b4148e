#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/playlist/PlaylistRowDuration.h"
#include "Vevozozu/playlist/PlaylistSearch.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "platform/async/Threads.h"

#include <QPointer>
#include <algorithm>

namespace vz {

namespace {

QString trimmedTitle(const QString& title)
{
    return title.size() > 60 ? title.left(59) + QChar(0x2026) : title;
}

} // namespace

// Rows.

int PlaylistRowsModel::rowCount(const QModelIndex& parent) const
{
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
        const PlaylistDurationEstimate duration = m_window.operations().playlistVisibleDuration(item);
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
      m_rows(*this), m_searchFoldedTextBudget(searchFoldedTextBudget)
{
    Playlist& playlist = m_state.playlist();
    connect(&playlist, &Playlist::playlistItemsChanged, this, &PlaylistWindowModel::onPlaylistItemsChanged);
    connect(&playlist, &Playlist::playlistHistorySelectionChangeChanged, this,
            &PlaylistWindowModel::onHistorySelectionChange);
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

QList<PlaylistItem> PlaylistWindowModel::displayBase() const
{
    const QList<PlaylistItem>& items = m_state.playlist().playlistItems();
    if (!m_pendingOrder)
        return items;
    QList<PlaylistItem> base;
    QHash<QUuid, qsizetype> byID;
    for (qsizetype i = 0; i < items.size(); ++i)
        byID.insert(items[i].id(), i);
    const QSet<QUuid> ordered(m_pendingOrder->begin(), m_pendingOrder->end());
    base.reserve(items.size());
    for (const QUuid& id : *m_pendingOrder)
        if (const auto it = byID.constFind(id); it != byID.constEnd())
            base.append(items[*it]);
    for (const PlaylistItem& item : items)
        if (!ordered.contains(item.id()))
            base.append(item);
    return base;
}

void PlaylistWindowModel::rebuildDisplayedRows(bool baseChanged)
{
    // A search under way is superseded: its late answer is dropped.
    m_searchStop.request_stop();
    m_searchingStoredTexts = false;
    if (!searchActive()) {
        m_searchIndex.reset();
        showDisplayedRows(displayBase());
        return;
    }
    // Each typed character searches the same folded texts; when the rows change, only the texts that
    // changed are folded again.
    if (!m_searchIndex || baseChanged)
        m_searchIndex = PlaylistSearchIndex(displayBase(), m_searchIndex ? &*m_searchIndex : nullptr,
                                            m_searchFoldedTextBudget);
    PlaylistSearchIndex::Pending pending = m_searchIndex->begin(m_searchQuery);
    if (pending.unread.isEmpty()) {
        showDisplayedRows(m_searchIndex->finish(std::move(pending), {}));
        return;
    }
    // Long texts past the folded budget are read back from the store: off this thread, so that typing
    // stays live; what the titles and folded texts already show comes first.
    m_searchingStoredTexts = true;
    m_searchStop = std::stop_source();
    showDisplayedRows(m_searchIndex->known(pending));
    m_ops.start(runStoredTextSearch(this, std::move(pending), m_searchStop.get_token()));
}

Task<void> PlaylistWindowModel::runStoredTextSearch(QPointer<PlaylistWindowModel> self,
                                                    PlaylistSearchIndex::Pending pending,
                                                    std::stop_token stop)
{
    auto pendingShared = std::make_shared<const PlaylistSearchIndex::Pending>(std::move(pending));
    auto searching = runOnThreadPool(
        [pendingShared, stop] { return PlaylistSearchIndex::searchUnread(*pendingShared, stop); });
    const std::optional<QList<bool>> found = co_await searching;
    if (!found || stop.stop_requested() || !self || !self->m_searchIndex)
        co_return;
    self->m_searchingStoredTexts = false;
    self->showDisplayedRows(self->m_searchIndex->finish(*pendingShared, *found));
}

void PlaylistWindowModel::showDisplayedRows(QList<PlaylistItem> displayed)
{
    m_displayed = std::move(displayed);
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
    if (selection == m_selected)
        return;
    m_selected = std::move(selection);
    refresh();
}

void PlaylistWindowModel::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    m_selected.clear();
    m_selectionAnchor.reset();
    rebuildDisplayedRows(false);
}

bool PlaylistWindowModel::isEmpty() const
{
    return m_state.playlist().playlistItems().isEmpty();
}

bool PlaylistWindowModel::searchActive() const
{
    return !m_searchQuery.trimmed().isEmpty();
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
    return !m_state.playlist().isApplyingPlaylistEdit() && !m_pendingOrder && !searchActive();
}

QString PlaylistWindowModel::pendingRemovalTitle() const
{
    return m_pendingRemoval ? m_pendingRemoval->title : QStringLiteral("Remove from Playlist?");
}

QString PlaylistWindowModel::pendingRemovalMessage() const
{
    return m_pendingRemoval ? m_pendingRemoval->message : QString();
}

QString PlaylistWindowModel::confirmRemovalTitle() const
{
    return m_pendingRemoval && m_pendingRemoval->isClear ? QStringLiteral("Clear Playlist")
                                                         : QStringLiteral("Remove");
}

std::optional<QUuid> PlaylistWindowModel::currentVisibleItemID() const
{
    const auto& cursor = m_state.playlist().currentPlaylistLocation();
    if (cursor && m_displayedRowByID.contains(cursor->itemID))
        return cursor->itemID;
    return std::nullopt;
}

qint64 PlaylistWindowModel::rowNumber(qsizetype row) const
{
    if (!searchActive())
        return row + 1;
    return m_state.playlist().playlistItemPosition(m_displayed[row].id()).value_or(row) + 1;
}

PlaylistRowPlaybackState PlaylistWindowModel::playbackState(const PlaylistItem& item) const
{
    const auto& cursor = m_state.playlist().currentPlaylistLocation();
    if (!cursor || cursor->itemID != item.id())
        return PlaylistRowPlaybackState::notCurrent;
    return m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback
               ? PlaylistRowPlaybackState::currentActive
               : PlaylistRowPlaybackState::currentIdle;
}

bool PlaylistWindowModel::escapePressed()
{
    if (m_searchQuery.isEmpty())
        return false;
    clearSearch();
    return true;
}

void PlaylistWindowModel::clickRow(int row, int modifiers)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    const QUuid id = m_displayed[row].id();
    QSet<QUuid> selection = m_selected;
    if (modifiers & Qt::ShiftModifier && m_selectionAnchor &&
        m_displayedRowByID.contains(*m_selectionAnchor)) {
        const qsizetype anchor = m_displayedRowByID.value(*m_selectionAnchor);
        selection.clear();
        for (qsizetype i = std::min<qsizetype>(anchor, row); i <= std::max<qsizetype>(anchor, row); ++i)
            selection.insert(m_displayed[i].id());
    } else if (modifiers & Qt::ControlModifier) {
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
    const QSet<QUuid> ids = m_selected.contains(id) ? m_selected : QSet<QUuid>{id};
    setSelection(ids);
    requestRemoval(ids);
}

void PlaylistWindowModel::requestRemoval(const QSet<QUuid>& itemIDs)
{
    QSet<QUuid> kept;
    for (const QUuid& id : itemIDs)
        if (m_displayedRowByID.contains(id))
            kept.insert(id);
    if (kept.isEmpty())
        return;
    RemovalRequest request{QUuid::createUuid(), kept, {}, {}, false};
    if (kept.size() == 1) {
        const PlaylistItem& item = m_displayed[m_displayedRowByID.value(*kept.begin())];
        request.title = QStringLiteral("Remove \u201C") + trimmedTitle(item.title()) +
                        QStringLiteral("\u201D from Playlist?");
        request.message = QStringLiteral("This removes it from your Playlist.");
    } else {
        request.title = QStringLiteral("Remove ") + QString::number(kept.size()) +
                        QStringLiteral(" items from Playlist?");
        request.message = QStringLiteral("This removes them from your Playlist.");
    }
    m_pendingRemoval = std::move(request);
    emit changed();
}

void PlaylistWindowModel::requestClear()
{
    if (!canClear())
        return;
    const QList<PlaylistItem>& items = m_state.playlist().playlistItems();
    RemovalRequest request{QUuid::createUuid(), playlistItemIDSet(items), {}, {}, true};
    request.title = QStringLiteral("Clear all ") + QString::number(items.size()) +
                    QStringLiteral(" Playlist ") +
                    (items.size() == 1 ? QStringLiteral("item") : QStringLiteral("items")) + u'?';
    request.message =
        QStringLiteral("This removes every Playlist item, including hidden search results, and deletes "
                       "its saved replay audio and cache files. Undo can restore the reading text, but "
                       "not the audio.");
    m_pendingRemoval = std::move(request);
    emit changed();
}

void PlaylistWindowModel::cancelRemoval()
{
    m_pendingRemoval.reset();
    emit changed();
}

Task<void> PlaylistWindowModel::runEdit(Task<bool> edit, QPointer<PlaylistWindowModel> self,
                                        QSet<QUuid> deselect)
{
    const bool done = co_await std::move(edit);
    if (done && self) {
        QSet<QUuid> selection = self->m_selected;
        selection.subtract(deselect);
        self->setSelection(std::move(selection));
    }
}

void PlaylistWindowModel::confirmRemoval()
{
    if (!m_pendingRemoval)
        return;
    const RemovalRequest request = *std::exchange(m_pendingRemoval, std::nullopt);
    emit changed();
    Task<bool> edit = request.isClear ? m_ops.clearPlaylist() : m_ops.removePlaylistItems(request.itemIDs);
    m_ops.start(runEdit(std::move(edit), this, request.itemIDs));
}

void PlaylistWindowModel::undo()
{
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
    if (m_sidePane.close)
        m_sidePane.close();
}

void PlaylistWindowModel::viewShown()
{
    revealRequested();
}

void PlaylistWindowModel::revealRequested()
{
    if (m_sidePane.consumePendingReveal && m_sidePane.consumePendingReveal())
        scrollToCurrent();
}

Task<void> PlaylistWindowModel::runReorder(Task<bool> edit, QPointer<PlaylistWindowModel> self)
{
    try {
        co_await std::move(edit);
    } catch (...) {
    }
    if (self) {
        self->m_pendingOrder.reset();
        self->rebuildDisplayedRows(true);
    }
}

QList<int> PlaylistWindowModel::rowsMovingWith(const QList<int>& sourceOffsets) const
{
    QList<int> moved;
    if (sourceOffsets.size() == 1 && sourceOffsets.front() >= 0 &&
        sourceOffsets.front() < m_displayed.size() &&
        m_selected.contains(m_displayed[sourceOffsets.front()].id())) {
        for (qsizetype i = 0; i < m_displayed.size(); ++i)
            if (m_selected.contains(m_displayed[i].id()))
                moved.append(int(i));
        return moved;
    }
    for (int offset : sourceOffsets)
        if (offset >= 0 && offset < m_displayed.size() && !moved.contains(offset))
            moved.append(offset);
    std::sort(moved.begin(), moved.end());
    return moved;
}

std::optional<QList<QUuid>> PlaylistWindowModel::orderAfterMove(const QList<int>& moved,
                                                                int destination) const
{
    // The same gate as a drag's: a move while another edit is applied would be refused by the store after
    // the rows had been shown in their new places.
    if (!rowsMovable() || moved.isEmpty())
        return std::nullopt;
    destination = std::clamp<int>(destination, 0, int(m_displayed.size()));
    QList<QUuid> order;
    QList<QUuid> movedIDs;
    for (int offset : moved)
        movedIDs.append(m_displayed[offset].id());
    const QSet<int> movedSet(moved.begin(), moved.end());
    for (int i = 0; i <= m_displayed.size(); ++i) {
        if (i == destination)
            order.append(movedIDs);
        if (i < m_displayed.size() && !movedSet.contains(i))
            order.append(m_displayed[i].id());
    }
    QList<QUuid> current;
    for (const PlaylistItem& item : m_state.playlist().playlistItems())
        current.append(item.id());
    if (order == current)
        return std::nullopt;
    return order;
}

void PlaylistWindowModel::moveRows(const QList<int>& sourceOffsets, int destination)
{
    auto order = orderAfterMove(rowsMovingWith(sourceOffsets), destination);
    if (!order)
        return;
    m_pendingOrder = std::move(*order);
    rebuildDisplayedRows(true);
    m_ops.start(runReorder(m_ops.reorderPlaylist(*m_pendingOrder), this));
}

int PlaylistWindowModel::destinationOfStep(const QList<int>& moved, int step) const
{
    // Before the row above the first, or after the row below the last.
    return step < 0 ? moved.front() - 1 : moved.back() + 2;
}

bool PlaylistWindowModel::canMoveRowBy(int row, int step) const
{
    const QList<int> moved = rowsMovingWith({row});
    return step != 0 && !moved.isEmpty() && orderAfterMove(moved, destinationOfStep(moved, step)).has_value();
}

void PlaylistWindowModel::moveRowBy(int row, int step)
{
    const QList<int> moved = rowsMovingWith({row});
    if (step == 0 || moved.isEmpty())
        return;
    moveRows({row}, destinationOfStep(moved, step));
}

void PlaylistWindowModel::moveSelectionBy(int step)
{
    for (qsizetype i = 0; i < m_displayed.size(); ++i)
        if (m_selected.contains(m_displayed[i].id()))
            return moveRowBy(int(i), step);
}

void PlaylistWindowModel::pressPlayControl(int row)
{
    if (row < 0 || row >= m_displayed.size())
        return;
    const PlaylistItem item = m_displayed[row];
    switch (playbackState(item)) {
    case PlaylistRowPlaybackState::notCurrent:
        m_ops.playPlaylistItem(item.id(), false, true, std::nullopt, false);
        break;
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
    if (id.isNull())
        return;
    ++m_shownRows[id];
    m_ops.start(m_ops.hydratePlaylistVisibleDuration(id));
}

void PlaylistWindowModel::rowHidden(const QString& itemID)
{
    const QUuid id(itemID);
    const auto it = m_shownRows.find(id);
    if (it == m_shownRows.end() || --*it > 0)
        return;
    // A reset of the rows takes every row away and then makes them anew: the item is forgotten only
    // when no new row showed it by the next turn, so its exact duration does not fall back to "~".
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            const auto left = m_shownRows.constFind(id);
            if (left == m_shownRows.cend() || *left > 0)
                return;
            m_shownRows.remove(id);
            m_ops.cancelPlaylistVisibleDurationHydration(id);
        },
        Qt::QueuedConnection);
}

} // namespace vz
