/*
 * Gathers what the chooser displays from two state objects on demand. A change to the waiting
 * read, the added reads or the bar theme is relayed as the single signal changed, after which
 * bound views read the getters again. The three choices go the other way: each is posted to the
 * executor and calls the shared choices object there. Both state objects are held weakly, so the
 * getters fall back to empty values or the default theme once those are gone.
 */
#include "Vevozozu/player-chrome/detail/ReadNowPlaybackConflictChooser.h"

#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"
#include "platform/async/Executor.h"

#include <algorithm>

namespace vz {

// The executor is kept as a plain reference and must outlive the chooser; the two state objects
// may go first.
ReadNowPlaybackConflictChooser::ReadNowPlaybackConflictChooser(
    PlaybackConflicts& conflicts, PlayerLook& look, Executor& executor,
    std::shared_ptr<ReadNowPlaybackConflictChoices> choices, bool reduceMotion)
    : m_conflicts(&conflicts), m_look(&look), m_executor(executor), m_choices(std::move(choices)),
      m_reduceMotion(reduceMotion)
{
    connect(&conflicts, &PlaybackConflicts::pendingPlaybackConflictRequestChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
    connect(&conflicts, &PlaybackConflicts::automaticallyAddedPlaybackConflictReadsChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
    connect(&look, &PlayerLook::readNowOverlayBarThemeChanged, this,
            &ReadNowPlaybackConflictChooser::changed);
}

QString ReadNowPlaybackConflictChooser::previewText() const
{
    if (!m_conflicts)
        return {};
    const auto& pending = m_conflicts->pendingPlaybackConflictRequest();
    return pending ? pending->previewText() : QString();
}

QVariantList ReadNowPlaybackConflictChooser::addedReads() const
{
    QVariantList reads;
    if (!m_conflicts)
        return reads;
    for (const PlaybackConflictReadPreview& read : m_conflicts->automaticallyAddedPlaybackConflictReads())
        reads.append(QVariantMap{{QStringLiteral("id"), read.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("text"), read.text}});
    return reads;
}

int ReadNowPlaybackConflictChooser::addedCount() const
{
    return m_conflicts ? int(m_conflicts->automaticallyAddedPlaybackConflictReads().size()) : 0;
}

ReadNowBarTheme ReadNowPlaybackConflictChooser::barTheme() const
{
    return m_look ? m_look->readNowOverlayBarTheme() : readNowBarTheme::defaultTheme;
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
    // An unchanged value returns before the signal, so a binding that writes the same value back
    // cannot loop.
    if (m_isShowingHelp == showing)
        return;
    m_isShowingHelp = showing;
    emit isShowingHelpChanged();
}

// On the loop's next turn, so the view never waits for the choice.
void ReadNowPlaybackConflictChooser::addToPlaylist()
{
    // The task holds its own share of the choices and does not capture this, so it still works if
    // the chooser is destroyed before its turn comes.
    if (m_conflicts && m_choices)
        m_executor.post([choices = m_choices] { choices->addPendingConflictReadToPlaylist(); });
}

void ReadNowPlaybackConflictChooser::playNow()
{
    if (m_conflicts && m_choices)
        m_executor.post([choices = m_choices] { choices->playPendingConflictReadNow(); });
}

void ReadNowPlaybackConflictChooser::cancel()
{
    if (m_conflicts && m_choices)
        m_executor.post([choices = m_choices] { choices->discardPendingConflictRead(); });
}

double readNowPlaybackConflictPanelHeight(qsizetype addedCount)
{
    // The list stops adding height after three reads: one gives 294 + 38 = 332, three give 408,
    // and five also give 408.
    return addedCount == 0 ? 264 : 294 + 38 * double(std::min<qsizetype>(addedCount, 3));
}

} // namespace vz
