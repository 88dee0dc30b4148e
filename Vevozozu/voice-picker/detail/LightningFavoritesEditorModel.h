#pragma once
// What the "⚡ Favorites" editor draws and does, over the application state: one row per favourite in
// list order with its preview clip's state, and the rows' actions (move by drag, play or regenerate the
// clip, remove). It keeps nothing of its own: the rows are read afresh on every change of the state, and
// every action is an operation of the favourites. Main thread only.

#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vz {

class AppState;
class VoicePreviews;

// A row's status column, preview and regenerate buttons, from its clip's activity.
struct LightningFavoriteEditorRowPresentation {
    QString statusText;
    QString statusSymbol;
    QString statusRole; // the palette role of the status colour
    QString previewSymbol;
    QString previewHelp;
    bool previewEnabled = false;
    bool regenerateEnabled = false;
    QString regenerateHelp;
    QString titleRole; // primaryText, or secondaryText for a favourite that cannot be selected
    bool operator==(const LightningFavoriteEditorRowPresentation&) const = default;

    static LightningFavoriteEditorRowPresentation of(const LightningVoiceFavoriteMenuItem& item);
};

class LightningFavoritesEditorModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int listHeight READ listHeight NOTIFY changed)

public:
    // dismiss closes the editor (its header's close button).
    // previews play the favourites' clips and tell their states, over the same state.
    LightningFavoritesEditorModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                                  std::function<void()> dismiss, QObject* parent = nullptr);

    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    QString theme() const;
    QVariantList rows() const;
    // 50 a row and 28, within 150 to 360.
    int listHeight() const;
    static int listHeight(qsizetype rows);

    // A drag that lifted row `from` and dropped it before the row now at `to` (the row count: at the end).
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void remove(const QString& id);
    // Started and left to run; the outcome shows in the rows and the status line.
    Q_INVOKABLE void preview(const QString& id);
    Q_INVOKABLE void regenerate(const QString& id);
    Q_INVOKABLE void close();

signals:
    void changed();

private slots:
    void scheduleChanged();

private:
    QPointer<AppState> m_state;
    std::shared_ptr<VoicePreviews> m_previews;
    std::function<void()> m_dismiss;
    bool m_changeScheduled = false;
};

} // namespace vz
