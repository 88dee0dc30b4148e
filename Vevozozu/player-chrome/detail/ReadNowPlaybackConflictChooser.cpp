#include "Vevozozu/player-chrome/detail/ReadNowPlaybackConflictChooser.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <algorithm>

namespace vz {

ReadNowPlaybackConflictChooser::ReadNowPlaybackConflictChooser(
    AppState& state, std::shared_ptr<ReadNowPlaybackConflictChoices> choices, bool reduceMotion)
    : m_state(&state), m_choices(std::move(choices)), m_reduceMotion(reduceMotion)
{
    PlaybackConflicts& conflicts = state.conflicts();
    connect(&conflicts, &PlaybackConflicts::pendingPlaybackConflictRequestChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
    connect(&conflicts, &PlaybackConflicts::automaticallyAddedPlaybackConflictReadsChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
    connect(&state.look(), &PlayerLook::readNowOverlayBarThemeChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
}

QString ReadNowPlaybackConflictChooser::previewText() const
{
    if (!m_state)
        return {};
    const auto& pending = m_state->conflicts().pendingPlaybackConflictRequest();
    return pending ? pending->previewText() : QString();
}

QVariantList ReadNowPlaybackConflictChooser::addedReads() const
{
    QVariantList reads;
    if (!m_state)
        return reads;
    for (const PlaybackConflictReadPreview& read :
         m_state->conflicts().automaticallyAddedPlaybackConflictReads())
        reads.append(QVariantMap{{QStringLiteral("id"), read.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("text"), read.text}});
    return reads;
}

int ReadNowPlaybackConflictChooser::addedCount() const
{
    return m_state ? int(m_state->conflicts().automaticallyAddedPlaybackConflictReads().size()) : 0;
}

ReadNowBarTheme ReadNowPlaybackConflictChooser::barTheme() const
{
    return m_state ? m_state->look().readNowOverlayBarTheme() : readNowBarTheme::defaultTheme;
}

QString ReadNowPlaybackConflictChooser::theme() const
{
    return rawValue(barTheme());
}

bool ReadNowPlaybackConflictChooser::usesMaterial() const
{
    return readNowBarTheme::colorSource(barTheme()) == ReadNowBarThemeColorSource::systemMatched;
}

bool ReadNowPlaybackConflictChooser::isPlatformNative() const
{
    return readNowBarTheme::presentation(barTheme()).isPlatformNative;
}

void ReadNowPlaybackConflictChooser::setShowingHelp(bool showing)
{
    if (m_isShowingHelp == showing)
        return;
    m_isShowingHelp = showing;
    emit isShowingHelpChanged();
}

// On the loop's next turn, so the view never waits for the choice.
void ReadNowPlaybackConflictChooser::addToPlaylist()
{
    if (m_state && m_choices)
        m_state->executor().post([choices = m_choices] { choices->addPendingConflictReadToPlaylist(); });
}

void ReadNowPlaybackConflictChooser::playNow()
{
    if (m_state && m_choices)
        m_state->executor().post([choices = m_choices] { choices->playPendingConflictReadNow(); });
}

void ReadNowPlaybackConflictChooser::cancel()
{
    if (m_state && m_choices)
        m_state->executor().post([choices = m_choices] { choices->discardPendingConflictRead(); });
}

double readNowPlaybackConflictPanelHeight(qsizetype addedCount)
{
    return addedCount == 0 ? 264 : 294 + 38 * double(std::min<qsizetype>(addedCount, 3));
}

} // namespace vz
