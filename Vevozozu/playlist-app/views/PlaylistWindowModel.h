#pragma once
// What the Playlist window shows and does, for its Qt Quick view: the displayed rows (the Playlist in
// its order, or the order of a drag until it is applied, filtered by the search), the selection with its
// upkeep, the menus' titles and whether each item can run, the removal and clear confirmations, drag
// reordering, double click and the row's play control. The rows are a list model (one row per displayed
// item; the view lays the five columns out itself), so reporting a double-clicked row and bringing a row
// into view are the view's own model and ListView operations. It holds the search (PlaylistRowSearch),
// whose answers are the rows shown while a query is active, and the removal confirmation
// (PlaylistRemovalConfirmation), whose confirmed request it carries out. Every change to the Playlist goes
// through PlaylistOperations. Main thread only.

#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/playlist-app/views/PlaylistRemovalConfirmation.h"
#include "Vevozozu/playlist-app/views/PlaylistRowMoves.h"
#include "Vevozozu/playlist-app/views/PlaylistRowSearch.h"
#include "Vevozozu/playlist-app/views/detail/PlaylistTableColumnWidths.h"
#include "Vevozozu/playlist/PlaylistSearch.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

namespace vz {

class PlaylistWindowModel;

enum class PlaylistRowPlaybackState { notCurrent, currentIdle, currentActive };

class PlaylistRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        numberRole,
        titleRole,
        sourceLabelRole,
        durationTextRole,
        durationAccessibilityRole,
        selectedRole,
        playSymbolRole,
        playTintedRole,
        playHelpRole,
        playAccessibilityLabelRole,
        playHintRole,
        playEnabledRole,
        rowIdentifierRole,
        playIdentifierRole,
        rowAccessibilityLabelRole,
    };
    explicit PlaylistRowsModel(PlaylistWindowModel& window) : QAbstractListModel(nullptr), m_window(window) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void resetRows() { beginResetModel(), endResetModel(); }
    void refreshRows();

private:
    PlaylistWindowModel& m_window;
};

class PlaylistWindowModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool standalone READ standalone CONSTANT)
    Q_PROPERTY(bool hasCloseAction READ hasCloseAction NOTIFY changed)
    Q_PROPERTY(QObject* rows READ rowsObject CONSTANT)
    Q_PROPERTY(vz::PlaylistRowSearch* search READ search CONSTANT)
    Q_PROPERTY(vz::PlaylistRemovalConfirmation* removal READ removal CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY changed)
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY changed)
    Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed)
    Q_PROPERTY(bool showsRetryCleanup READ showsRetryCleanup NOTIFY changed)
    Q_PROPERTY(bool canRetryCleanup READ canRetryCleanup NOTIFY changed)
    Q_PROPERTY(bool canScrollToCurrent READ canScrollToCurrent NOTIFY changed)
    Q_PROPERTY(bool rowsMovable READ rowsMovable NOTIFY changed)
    Q_PROPERTY(double sourceColumnWidth READ sourceColumnWidth NOTIFY changed)
    Q_PROPERTY(double durationColumnWidth READ durationColumnWidth NOTIFY changed)
    // Empty while new reads are saved; else that they are not, and why.
    Q_PROPERTY(QString notSavingNotice READ notSavingNotice NOTIFY changed)

public:
    // Without a close action the window is the standalone form.
    // searchFoldedTextBudget: how much reading text the search keeps folded in memory; past it the texts
    // are read back from the store, off this thread, for each query that needs them.
    PlaylistWindowModel(PlaylistOperations& operations, bool standalone, QObject* parent = nullptr,
                        qsizetype searchFoldedTextBudget = PlaylistSearchIndex::defaultFoldedTextBudget);

    // In the large view's side pane: the pane's close action, and the window's reveal handshake
    // (true once per reveal that is due now).
    struct SidePane {
        std::function<void()> close;
        std::function<bool()> consumePendingReveal;
    };
    void setSidePane(SidePane pane);
    // A reveal became due (the window's request version moved).
    void revealRequested();

    bool standalone() const { return m_standalone; }
    bool hasCloseAction() const { return bool(m_sidePane.close); }
    QObject* rowsObject() { return &m_rows; }
    PlaylistRowsModel& rows() { return m_rows; }
    PlaylistRowSearch* search() { return &m_search; }
    PlaylistRemovalConfirmation* removal() { return &m_removal; }
    bool isEmpty() const;
    // Not while texts read back from the store are still being searched.
    bool showsNoMatches() const
    {
        return !isEmpty() && m_displayed.isEmpty() && !m_search.searchingStoredTexts();
    }
    QString undoTitle() const { return m_ops.playlistUndoActionTitle(); }
    QString redoTitle() const { return m_ops.playlistRedoActionTitle(); }
    bool canUndo() const { return m_ops.canUndoPlaylistEdit(); }
    bool canRedo() const;
    bool canClear() const;
    bool showsRetryCleanup() const;
    bool canRetryCleanup() const;
    bool canScrollToCurrent() const { return currentVisibleItemID().has_value(); }
    bool rowsMovable() const;
    double sourceColumnWidth() const { return m_widths.source; }
    double durationColumnWidth() const { return m_widths.duration; }
    QString notSavingNotice() const;

    const QList<PlaylistItem>& displayedItems() const { return m_displayed; }
    const QSet<QUuid>& selectedRowIDs() const { return m_selected; }
    const PlaylistRowMoves& rowMoves() const { return m_moves; }
    std::optional<QUuid> currentVisibleItemID() const;
    // The row's number: its place among the displayed rows, or in the whole Playlist while searching.
    qint64 rowNumber(qsizetype row) const;
    PlaylistRowPlaybackState playbackState(const PlaylistItem& item) const;
    PlaylistOperations& operations() const { return m_ops; }

    // A click with these keyboard modifiers (Qt::KeyboardModifiers as int).
    Q_INVOKABLE void clickRow(int row, int modifiers);
    Q_INVOKABLE void doubleClickRow(int row);
    Q_INVOKABLE void deleteSelection();
    Q_INVOKABLE QString contextMenuTitle(int row) const;
    Q_INVOKABLE void removeFromContextMenu(int row);
    Q_INVOKABLE void requestClear();
    // Carries out the request the confirmation holds.
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void retryCleanup();
    Q_INVOKABLE void scrollToCurrent();
    Q_INVOKABLE void close();
    // The view came on screen: a reveal that waited for it runs now.
    Q_INVOKABLE void viewShown();
    // The rows at these offsets moved before the row at `destination` (the count: to the end).
    Q_INVOKABLE void moveRows(const QList<int>& sources, int destination);
    Q_INVOKABLE void moveRow(int source, int destination) { moveRows({source}, destination); }
    // One place up (step -1) or down (+1) for the row, or for the selection it belongs to, kept in its
    // order: the context menu's Move Up and Move Down.
    Q_INVOKABLE void moveRowBy(int row, int step);
    // Whether that moves anything now (not at the end already, nor while rows cannot move).
    Q_INVOKABLE bool canMoveRowBy(int row, int step) const;
    // The selection one place up or down: Alt+Up and Alt+Down in the table.
    Q_INVOKABLE void moveSelectionBy(int step);
    Q_INVOKABLE void pressPlayControl(int row);
    // A row of this item came on screen or left it: its exact duration is worked out only while some
    // row shows it.
    Q_INVOKABLE void rowShown(const QString& itemID);
    Q_INVOKABLE void rowHidden(const QString& itemID);

    void requestRemoval(const QSet<QUuid>& itemIDs);

signals:
    void changed();
    // The view brings this row into view (ListView.positionViewAtIndex, centred).
    void scrollRequested(int row);

private:
    // baseChanged: the Playlist or the pending order changed, not only the query.
    void rebuildDisplayedRows(bool baseChanged);
    void showDisplayedRows(const QList<PlaylistItem>& displayed);
    // A new query drops the selection.
    void onSearchQueryChanged();
    void refresh();
    void onPlaylistItemsChanged();
    void onHistorySelectionChange();
    void setSelection(QSet<QUuid> selection);
    static Task<void> runEdit(Task<bool> edit, QPointer<PlaylistWindowModel> self,
                              QSet<QUuid> deselectOnSuccess);
    static Task<void> runReorder(Task<bool> edit, QPointer<PlaylistWindowModel> self);

    PlaylistOperations& m_ops;
    AppState& m_state;
    const bool m_standalone;
    PlaylistRowsModel m_rows;
    PlaylistRowSearch m_search;
    PlaylistRemovalConfirmation m_removal;
    QList<PlaylistItem> m_displayed;
    QHash<QUuid, qsizetype> m_displayedRowByID;
    QSet<QUuid> m_selected;
    std::optional<QUuid> m_selectionAnchor;
    PlaylistRowMoves m_moves;
    PlaylistTableColumnWidths m_widths;
    QList<QUuid> m_lastItemIDs;
    // Rows on screen per item.
    QHash<QUuid, int> m_shownRows;
    SidePane m_sidePane;
};

} // namespace vz
