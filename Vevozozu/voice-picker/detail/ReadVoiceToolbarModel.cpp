#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/settings/EngineInstallation.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPalette.h"
#include "Vevozozu/voice-picker/detail/VoiceStateChanges.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include <QQuickWindow>

namespace vz {

ReadVoiceToolbarModel::ReadVoiceToolbarModel(AppState& state, ReadVoiceToolbarLayout layout,
                                             std::shared_ptr<ReadVoiceToolbarWindowing> windowing,
                                             std::shared_ptr<UnifiedVoicePickerPresenting> picker,
                                             std::shared_ptr<SpeechSynthesizing> speech,
                                             std::function<void()> warmIdleWorker,
                                             std::function<void()> onVoicePickerDismissed, QObject* parent)
    : QObject(parent), m_state(&state), m_layout(layout), m_windowing(std::move(windowing)),
      m_picker(std::move(picker)), m_speech(std::move(speech)), m_warmIdleWorker(std::move(warmIdleWorker)),
      m_onVoicePickerDismissed(std::move(onVoicePickerDismissed))
{
    connectToVoiceStateChanges(state, this, "scheduleRefresh()");
    // The lock as the toolbar first shows it: only a later change closes the favourites.
    m_favoritesLocked = favoritesLocked();
    refresh();
}

ReadVoiceToolbarModel::~ReadVoiceToolbarModel()
{
    if (!m_windowing)
        return;
    for (Popover popover : {Popover::favorites, Popover::favoritesEditor, Popover::engineSetup})
        if (flag(popover))
            m_windowing->closePopover(popover);
    if (m_sheet)
        m_windowing->closeSetupFeedback();
}

void ReadVoiceToolbarModel::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void ReadVoiceToolbarModel::refresh()
{
    m_refreshScheduled = false;
    if (!m_state)
        return;
    m_label = ReadVoiceToolbarVoiceLabel::of(*m_state);
    m_feedback = BackendSetupFeedbackPresentation::of(m_state->engines().backendSetupFeedback());
    if (const bool locked = favoritesLocked(); locked != m_favoritesLocked) {
        m_favoritesLocked = locked;
        if (locked)
            setPresented(Popover::favorites, false);
    }
    followSetupFeedback();
    emit changed();
}

QString ReadVoiceToolbarModel::theme() const
{
    return m_state ? rawValue(m_state->look().readNowOverlayBarTheme()) : QString();
}

QString ReadVoiceToolbarModel::ratingRole() const
{
    return m_state
               ? ReadVoiceToolbarPalette::ofTheme(m_state->look().readNowOverlayBarTheme()).ratingRoleName()
               : QString();
}

bool ReadVoiceToolbarModel::favoritesLocked() const
{
    return isHugeReadingLayout() && voiceLocked();
}

QString ReadVoiceToolbarModel::favoritesHelp() const
{
    return favoritesLocked() ? voiceHelp() : ReadVoiceToolbar::favoritesHelp;
}

QString ReadVoiceToolbarModel::favoritesAccessibilityHint() const
{
    return favoritesLocked() ? voiceHelp() : ReadVoiceToolbar::favoritesHint;
}

bool ReadVoiceToolbarModel::showsEngineSetupButton() const
{
    return m_state && ReadVoiceToolbar::showsEngineSetupButton(*m_state);
}

bool ReadVoiceToolbarModel::voiceLocked() const
{
    return m_state && VoiceSelection::isVoiceSelectionLocked(*m_state);
}

QString ReadVoiceToolbarModel::voiceHelp() const
{
    return m_state ? VoiceSelection::voiceSelectionHelpText(*m_state) : QString();
}

QString ReadVoiceToolbarModel::voiceAccessibilityHint() const
{
    return voiceLocked() ? voiceHelp() : ReadVoiceToolbar::voiceHint;
}

QString ReadVoiceToolbarModel::languageBadge() const
{
    return m_label.languageIndicator ? m_label.languageIndicator->badge : QString();
}

QString ReadVoiceToolbarModel::speedSymbol() const
{
    return m_label.speedIndicator ? m_label.speedIndicator->symbolName : QString();
}

QString ReadVoiceToolbarModel::speedText() const
{
    return m_label.speedIndicator ? m_label.speedIndicator->text : QString();
}

QString ReadVoiceToolbarModel::setupStatusTitle() const
{
    return m_state ? BackendSetupStatus::of(*m_state).title : QString();
}

QString ReadVoiceToolbarModel::setupStatusSymbol() const
{
    return m_state ? BackendSetupStatus::of(*m_state).systemImage : QString();
}

QString ReadVoiceToolbarModel::setupMessage() const
{
    return m_state ? EngineInstallation::selectedBackendSetupNotice(*m_state).value_or(QString()) : QString();
}

QString ReadVoiceToolbarModel::installTitle() const
{
    return m_state ? ReadVoiceToolbar::installActionTitle(*m_state) : QString();
}

bool ReadVoiceToolbarModel::installEnabled() const
{
    return m_state && ReadVoiceToolbar::isInstallActionEnabled(*m_state);
}

void ReadVoiceToolbarModel::setAnchors(QQuickItem* favorites, QQuickItem* engineSetup,
                                       QQuickItem* voicePicker, QQuickItem* row)
{
    m_favoritesAnchor = favorites;
    m_setupAnchor = engineSetup;
    m_voicePickerAnchor = voicePicker;
    m_sheetAnchor = row;
}

std::optional<QRectF> ReadVoiceToolbarModel::anchorRect(const QQuickItem* item)
{
    if (!item || !item->window())
        return std::nullopt;
    return QRectF(item->mapToGlobal(QPointF(0, 0)), QSizeF(item->width(), item->height()));
}

bool& ReadVoiceToolbarModel::flag(Popover popover)
{
    switch (popover) {
    case Popover::favorites:
        return m_favoritesMenu;
    case Popover::favoritesEditor:
        return m_editor;
    case Popover::engineSetup:
        break;
    }
    return m_setupMenu;
}

void ReadVoiceToolbarModel::setPresented(Popover popover, bool presented)
{
    bool& shown = flag(popover);
    if (shown == presented)
        return;
    if (!presented) {
        shown = false;
        if (m_windowing)
            m_windowing->closePopover(popover);
        emit presentationChanged();
        return;
    }
    // Each popover hangs from its button; the editor from the favourites button.
    const auto anchor = anchorRect(popover == Popover::engineSetup ? m_setupAnchor : m_favoritesAnchor);
    if (!anchor || !m_windowing)
        return;
    shown = true;
    emit presentationChanged();
    QPointer<ReadVoiceToolbarModel> self(this);
    // On the next turn: a press on the popover's own button that closed it is still being handled.
    m_windowing->showPopover(popover, *this, *anchor, [self, popover] {
        QMetaObject::invokeMethod(
            self,
            [self, popover] {
                if (self && std::exchange(self->flag(popover), false))
                    emit self->presentationChanged();
            },
            Qt::QueuedConnection);
    });
}

void ReadVoiceToolbarModel::showLockNotice(const QQuickItem* anchor)
{
    const auto rect = anchorRect(anchor);
    if (!rect || !m_windowing)
        return;
    m_windowing->showLockNotice(voiceHelp(), *rect, theme());
}

void ReadVoiceToolbarModel::pressFavorites()
{
    m_pressFoundFavoritesOpen = m_favoritesMenu || m_editor;
}

void ReadVoiceToolbarModel::pressEngineSetup()
{
    m_pressFoundSetupOpen = m_setupMenu;
}

void ReadVoiceToolbarModel::clickFavorites()
{
    const bool pressClosedIt = std::exchange(m_pressFoundFavoritesOpen, false) && !m_favoritesMenu;
    if (favoritesLocked())
        showLockNotice(m_favoritesAnchor);
    else if (!pressClosedIt)
        setPresented(Popover::favorites, !m_favoritesMenu);
}

void ReadVoiceToolbarModel::clickEngineSetup()
{
    const bool pressClosedIt = std::exchange(m_pressFoundSetupOpen, false) && !m_setupMenu;
    if (!pressClosedIt)
        setPresented(Popover::engineSetup, !m_setupMenu);
}

void ReadVoiceToolbarModel::clickVoice()
{
    if (voiceLocked())
        showLockNotice(m_voicePickerAnchor);
    else
        openVoicePicker();
}

void ReadVoiceToolbarModel::openVoicePicker()
{
    const auto anchor = anchorRect(m_voicePickerAnchor);
    if (!anchor || !m_state)
        return;
    QPointer<ReadVoiceToolbarModel> self(this);
    m_picker->present(*m_state, *anchor, [self](UnifiedVoicePickerDismissalReason) {
        if (self && self->m_onVoicePickerDismissed)
            self->m_onVoicePickerDismissed();
    });
}

void ReadVoiceToolbarModel::showFavoritesEditor()
{
    setPresented(Popover::favorites, false);
    setPresented(Popover::favoritesEditor, true);
}

void ReadVoiceToolbarModel::dismissEngineSetup()
{
    setPresented(Popover::engineSetup, false);
}

void ReadVoiceToolbarModel::install()
{
    dismissEngineSetup();
    if (m_state)
        m_state->tasks().spawn(
            EngineInstallation::installSelectedBackend(*m_state, m_speech, m_warmIdleWorker));
}

void ReadVoiceToolbarModel::closeSetupFeedback()
{
    if (!m_state)
        return;
    const auto& feedback = m_state->engines().backendSetupFeedback();
    if (!feedback || feedback->state == BackendSetupFeedbackState::installing)
        return;
    m_state->engines().setBackendSetupFeedback(std::nullopt);
    refresh();
}

void ReadVoiceToolbarModel::followSetupFeedback()
{
    const bool wanted = m_state && m_state->engines().backendSetupFeedback().has_value();
    if (wanted == m_sheet || !m_windowing)
        return;
    m_sheet = wanted;
    QPointer<ReadVoiceToolbarModel> self(this);
    if (wanted)
        // Closed by the desktop: a close request like Escape; while installing the sheet comes back.
        m_windowing->showSetupFeedback(*this, anchorRect(m_sheetAnchor).value_or(QRectF()), [self] {
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (!self || !std::exchange(self->m_sheet, false))
                        return;
                    emit self->presentationChanged();
                    self->closeSetupFeedback();
                    self->followSetupFeedback();
                },
                Qt::QueuedConnection);
        });
    else
        m_windowing->closeSetupFeedback();
    emit presentationChanged();
}

} // namespace vz
