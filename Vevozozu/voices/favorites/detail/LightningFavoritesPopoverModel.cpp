/*
 * Turns the application state into what the favourites popover shows, and passes its clicks on to
 * the shared voice selection actions. The constructor folds the change signals of several state
 * objects into the single changed(), after which the view's bindings read the properties again.
 * rows() builds its maps from scratch and takes the button, the help text and the selectable flag
 * from the three free functions. No favourite is cached here, so an action only has to alter the
 * state for the view to follow.
 */
#include "Vevozozu/voices/favorites/detail/LightningFavoritesPopoverModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"

namespace vz {

// Symbol and flag are chosen together. A clip that is waiting or generating disables the button,
// so a click cannot ask again for one already on its way; a failed one stays enabled, so that a
// click can retry it.
LightningFavoritePreviewButton
lightningFavoritePreviewButton(const std::optional<VoicePreviewActivityState>& activity)
{
    using Kind = VoicePreviewActivityState::Kind;
    // A row without activity has the same symbol as a ready one; only the flag tells the two
    // apart.
    if (!activity)
        return {QStringLiteral("play.fill"), false};
    switch (activity->kind) {
    case Kind::generate:
    case Kind::ready:
        return {QStringLiteral("play.fill"), true};
    case Kind::waiting:
        return {QStringLiteral("clock"), false};
    case Kind::generating:
        return {QStringLiteral("progress.indicator"), false};
    case Kind::playing:
        return {QStringLiteral("speaker.wave.2.fill"), true};
    case Kind::failed:
        return {QStringLiteral("arrow.clockwise"), true};
    }
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added Kind. A value that matches no case ends here as a disabled button.
    return {QStringLiteral("play.fill"), false};
}

QString lightningFavoritePreviewHelpText(const LightningVoiceFavoriteMenuItem& item)
{
    // The order of these checks is the precedence: a reason for being unavailable hides a failure,
    // and a failure hides the general invitation.
    if (item.previewUnavailableReason)
        return *item.previewUnavailableReason;
    if (item.previewActivityState &&
        item.previewActivityState->kind == VoicePreviewActivityState::Kind::failed)
        return QStringLiteral("Retry ") + item.voiceDisplayName + QStringLiteral(". ") +
               item.previewActivityState->failureMessage;
    return QStringLiteral("Preview ") + item.voiceDisplayName +
           QStringLiteral(". The first preview generates a local clip; later previews replay it.");
}

// The preview activity plays no part here: a row whose clip is still generating can be selected.
bool isLightningFavoriteSelectable(const LightningVoiceFavoriteMenuItem& item)
{
    return item.isBackendAvailable && item.isVoiceAvailable && item.isVoiceSelectable;
}

LightningFavoritesPopoverModel::LightningFavoritesPopoverModel(AppState& state,
                                                               std::shared_ptr<VoicePreviews> previews,
                                                               std::function<void()> dismiss,
                                                               std::function<void()> showEditor,
                                                               QObject* parent)
    : QObject(parent), m_state(state), m_previews(std::move(previews)), m_dismiss(std::move(dismiss)),
      m_showEditor(std::move(showEditor))
{
    // Everything a row shows: the list, the current pair, the voices' names and their preview activity.
    Voices* voices = &state.voices();
    // The raw pointer serves only to make the connections below and is not kept.
    VoicePreviewBrowserState* browser = voices->voicePreviewBrowser().get();
    // Each connection has this model as its context object, so Qt drops it with the model and the
    // captured pointer is not used afterwards.
    const auto notify = [this] { emit changed(); };
    // The braced list needs one common type, so a signal added to it must have the same signature
    // as the others.
    for (auto signal : {&Voices::lightningVoiceFavoritesChanged, &Voices::selectedBackendIDChanged,
                        &Voices::selectedVoiceIDChanged, &Voices::pocketCustomVoicesChanged,
                        &Voices::chatterboxClonedVoicesChanged})
        connect(voices, signal, this, notify);
    for (auto signal :
         {&VoicePreviewBrowserState::generatingVoiceIDChanged,
          &VoicePreviewBrowserState::pendingVoiceIDChanged, &VoicePreviewBrowserState::activeVoiceIDChanged,
          &VoicePreviewBrowserState::failedMessagesChanged,
          &VoicePreviewBrowserState::spokenNameOverridesChanged,
          &VoicePreviewBrowserState::previewAvailabilityByBackendIDChanged})
        connect(browser, signal, this, notify);
    connect(&state.look(), &PlayerLook::readNowOverlayBarThemeChanged, this, notify);
}

QVariantList LightningFavoritesPopoverModel::rows() const
{
    QVariantList rows;
    for (const LightningVoiceFavoriteMenuItem& item :
         VoiceSelection::lightningVoiceFavoriteMenuItems(m_state, *m_previews)) {
        // Used twice below: as the row's flag, and to choose between the invitation and the reason
        // as the accessibility hint.
        const bool selectable = isLightningFavoriteSelectable(item);
        const LightningFavoritePreviewButton button =
            lightningFavoritePreviewButton(item.previewActivityState);
        rows.append(QVariantMap{
            {QStringLiteral("id"), item.id()},
            {QStringLiteral("voiceName"), item.voiceDisplayName},
            {QStringLiteral("detailLine"), item.detailLine().value_or(QString())},
            {QStringLiteral("engineName"), item.compactBackendDisplayName},
            {QStringLiteral("isCurrent"), item.isCurrent},
            {QStringLiteral("selectable"), selectable},
            {QStringLiteral("selectionHelp"), item.selectionHelpText()},
            {QStringLiteral("accessibilityDescription"), item.accessibilityDescription()},
            {QStringLiteral("accessibilityHint"),
             selectable ? QStringLiteral("Select this favorite") : item.selectionHelpText()},
            {QStringLiteral("previewSymbol"), button.symbolName},
            {QStringLiteral("previewEnabled"), button.isEnabled},
            {QStringLiteral("previewHelp"), lightningFavoritePreviewHelpText(item)},
            {QStringLiteral("previewAccessibleName"), QStringLiteral("Preview ") + item.voiceDisplayName},
        });
    }
    return rows;
}

bool LightningFavoritesPopoverModel::hasFavorites() const
{
    return !m_state.voices().lightningVoiceFavorites().isEmpty();
}

bool LightningFavoritesPopoverModel::canAddCurrent() const
{
    return VoiceSelection::canAddCurrentVoiceToLightningFavorites(m_state);
}

QString LightningFavoritesPopoverModel::theme() const
{
    return rawValue(m_state.look().readNowOverlayBarTheme());
}

void LightningFavoritesPopoverModel::select(const QString& id)
{
    // The selection comes first and the close last, so no member is used once the callback has
    // closed the popover. The close does not depend on whether the selection took effect. An empty
    // callback is passed over, because calling an empty std::function throws.
    VoiceSelection::selectLightningVoiceFavorite(m_state, id);
    if (m_dismiss)
        m_dismiss();
}

void LightningFavoritesPopoverModel::preview(const QString& id)
{
    // Handed to the application state's tasks, so the click returns without waiting for the clip.
    m_state.tasks().spawn(VoiceSelection::previewLightningVoiceFavorite(m_state, *m_previews, id, false));
}

void LightningFavoritesPopoverModel::addCurrent()
{
    VoiceSelection::addCurrentVoiceToLightningFavorites(m_state);
}

void LightningFavoritesPopoverModel::openEditor()
{
    if (m_showEditor)
        m_showEditor();
}

} // namespace vz
