#include "Vevozozu/voice-picker/detail/LightningFavoritesEditorModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voice-picker/detail/VoiceStateChanges.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"

#include <algorithm>

namespace vz {

namespace {

const QString secondary = QStringLiteral("secondaryText");

} // namespace

LightningFavoriteEditorRowPresentation
LightningFavoriteEditorRowPresentation::of(const LightningVoiceFavoriteMenuItem& item)
{
    using Kind = VoicePreviewActivityState::Kind;
    const QString play = QStringLiteral("play.circle");
    LightningFavoriteEditorRowPresentation row;
    const auto& activity = item.previewActivityState;
    if (!activity) {
        row = {QStringLiteral("No Preview"), QStringLiteral("slash.circle"), secondary, play,
               QStringLiteral("Preview is unavailable for this favorite.")};
    } else {
        switch (activity->kind) {
        case Kind::generate:
            row = {QStringLiteral("Generate"), QStringLiteral("waveform.badge.plus"),
                   QStringLiteral("warning"), QStringLiteral("waveform.badge.plus"),
                   QStringLiteral("Generate and play the saved voice preview.")};
            break;
        case Kind::ready:
            row = {QStringLiteral("Ready"), QStringLiteral("checkmark.circle"),
                   QStringLiteral("progressStatus"), play, QStringLiteral("Play the saved voice preview.")};
            break;
        case Kind::waiting:
            row = {QStringLiteral("Waiting"), QStringLiteral("clock"), secondary, play,
                   QStringLiteral("This preview is queued to generate next.")};
            break;
        case Kind::generating:
            row = {QStringLiteral("Generating"), QStringLiteral("progress.indicator"), secondary,
                   QStringLiteral("progress.indicator"), QStringLiteral("Generating this preview now.")};
            break;
        case Kind::playing:
            row = {QStringLiteral("Playing"), QStringLiteral("speaker.wave.2.fill"), QStringLiteral("accent"),
                   QStringLiteral("speaker.wave.2.fill"),
                   QStringLiteral("Playing this saved voice preview.")};
            break;
        case Kind::failed:
            row = {QStringLiteral("Failed"), QStringLiteral("exclamationmark.triangle"),
                   QStringLiteral("destructive"), play, activity->failureMessage};
            break;
        }
    }
    if (item.previewUnavailableReason)
        row.previewHelp = *item.previewUnavailableReason;
    row.previewEnabled = activity.has_value();
    row.regenerateEnabled = activity && activity->kind != Kind::generating;
    row.regenerateHelp = item.previewUnavailableReason.value_or(
        QStringLiteral("Regenerate and play the saved voice preview."));
    row.titleRole = item.isBackendAvailable && item.isVoiceAvailable && item.isVoiceSelectable
                        ? QStringLiteral("primaryText")
                        : secondary;
    return row;
}

LightningFavoritesEditorModel::LightningFavoritesEditorModel(AppState& state,
                                                             std::shared_ptr<VoicePreviews> previews,
                                                             std::function<void()> dismiss, QObject* parent)
    : QObject(parent), m_state(&state), m_previews(std::move(previews)), m_dismiss(std::move(dismiss))
{
    connectToVoiceStateChanges(state, this, "scheduleChanged()");
}

void LightningFavoritesEditorModel::scheduleChanged()
{
    if (std::exchange(m_changeScheduled, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changeScheduled = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

QString LightningFavoritesEditorModel::theme() const
{
    return m_state ? rawValue(m_state->look().readNowOverlayBarTheme()) : QString();
}

QVariantList LightningFavoritesEditorModel::rows() const
{
    QVariantList rows;
    if (!m_state)
        return rows;
    for (const LightningVoiceFavoriteMenuItem& item :
         VoiceSelection::lightningVoiceFavoriteMenuItems(*m_state, *m_previews)) {
        const auto row = LightningFavoriteEditorRowPresentation::of(item);
        rows.append(QVariantMap{
            {QStringLiteral("id"), item.id()},
            {QStringLiteral("title"), item.displayTitle()},
            {QStringLiteral("titleRole"), row.titleRole},
            {QStringLiteral("isCurrent"), item.isCurrent},
            {QStringLiteral("statusText"), row.statusText},
            {QStringLiteral("statusSymbol"), row.statusSymbol},
            {QStringLiteral("statusRole"), row.statusRole},
            {QStringLiteral("previewSymbol"), row.previewSymbol},
            {QStringLiteral("previewHelp"), row.previewHelp},
            {QStringLiteral("previewEnabled"), row.previewEnabled},
            {QStringLiteral("regenerateEnabled"), row.regenerateEnabled},
            {QStringLiteral("regenerateHelp"), row.regenerateHelp},
        });
    }
    return rows;
}

int LightningFavoritesEditorModel::listHeight(qsizetype rows)
{
    return int(std::clamp<qsizetype>(50 * rows + 28, 150, 360));
}

int LightningFavoritesEditorModel::listHeight() const
{
    return m_state ? listHeight(m_state->voices().lightningVoiceFavorites().size()) : 150;
}

void LightningFavoritesEditorModel::move(int from, int to)
{
    if (m_state)
        VoiceSelection::moveLightningVoiceFavorites(*m_state, {qsizetype(from)}, qsizetype(to));
}

void LightningFavoritesEditorModel::remove(const QString& id)
{
    if (m_state)
        VoiceSelection::removeLightningVoiceFavorite(*m_state, id);
}

void LightningFavoritesEditorModel::preview(const QString& id)
{
    if (m_state)
        m_state->tasks().spawn(
            VoiceSelection::previewLightningVoiceFavorite(*m_state, *m_previews, id, false));
}

void LightningFavoritesEditorModel::regenerate(const QString& id)
{
    if (m_state)
        m_state->tasks().spawn(
            VoiceSelection::previewLightningVoiceFavorite(*m_state, *m_previews, id, true));
}

void LightningFavoritesEditorModel::close()
{
    if (m_dismiss)
        m_dismiss();
}

} // namespace vz
