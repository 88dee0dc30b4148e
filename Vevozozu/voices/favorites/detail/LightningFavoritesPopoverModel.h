#pragma once
// What the "⚡ Favorites" popover draws and does, over the application state: its rows, read afresh from
// the favourites, the selected voice and the preview activity on every change, and its four actions
// (select a row and close, preview a row, add the current pair, open the editor). Main thread only.

#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vz {

class AppState;
class VoicePreviews;

// The preview button of a row: its symbol and whether it can be clicked.
struct LightningFavoritePreviewButton {
    QString symbolName;
    bool isEnabled = false;
    bool operator==(const LightningFavoritePreviewButton&) const = default;
};
LightningFavoritePreviewButton
lightningFavoritePreviewButton(const std::optional<VoicePreviewActivityState>& activity);
QString lightningFavoritePreviewHelpText(const LightningVoiceFavoriteMenuItem& item);
bool isLightningFavoriteSelectable(const LightningVoiceFavoriteMenuItem& item);

class LightningFavoritesPopoverModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasFavorites READ hasFavorites NOTIFY changed)
    Q_PROPERTY(bool canAddCurrent READ canAddCurrent NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)

public:
    // dismiss closes the popover; showEditor closes it and opens the favourites editor.
    // previews play the favourites' clips and tell their states, over the same state.
    LightningFavoritesPopoverModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                                   std::function<void()> dismiss, std::function<void()> showEditor,
                                   QObject* parent = nullptr);

    // One map per favourite in list order; the keys are the row's texts and flags, as the view reads them.
    QVariantList rows() const;
    bool hasFavorites() const;
    bool canAddCurrent() const;
    QString theme() const;

    Q_INVOKABLE void select(const QString& id);
    // Started and left to run; its outcome shows in the rows.
    Q_INVOKABLE void preview(const QString& id);
    Q_INVOKABLE void addCurrent();
    Q_INVOKABLE void openEditor();

signals:
    void changed();

private:
    AppState& m_state;
    std::shared_ptr<VoicePreviews> m_previews;
    std::function<void()> m_dismiss;
    std::function<void()> m_showEditor;
};

} // namespace vz
