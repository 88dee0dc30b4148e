/*
 * Words the question about a pending replay-audio policy and carries out the answer. The question
 * has no state of its own here: its visibility, title, text and button all follow from the pending
 * policy in the replay cache group. confirm() and cancel() both end it by clearing that policy,
 * and confirm() then applies the value it took out.
 */
#include "Vevozozu/settings/detail/ReplayAudioStorageConfirmation.h"

#include "Vevozozu/app-state/groups/ReplayCache.h"

namespace vz {

ReplayAudioStorageConfirmation::ReplayAudioStorageConfirmation(
    SpeechStorageSettings::ReplayAudioStorage storage, QObject* parent)
    : SettingsPaneModel(parent), m_storage(storage), m_cache(&storage.cache)
{
    observe({&storage.cache});
}

// Once the cache group is gone the question counts as not shown.
bool ReplayAudioStorageConfirmation::isPresented() const
{
    return m_cache && m_cache->pendingPlaylistAudioCachePolicy().has_value();
}

// An empty optional never equals a policy, so with nothing pending the title and the button take
// the wording for a lower limit.
bool ReplayAudioStorageConfirmation::pendingIsDisabled() const
{
    return m_cache->pendingPlaylistAudioCachePolicy() == PlaylistAudioCachePolicy::disabled;
}

QString ReplayAudioStorageConfirmation::title() const
{
    return pendingIsDisabled() ? QStringLiteral("Delete Saved Replay Audio?")
                               : QStringLiteral("Reduce Replay Audio Storage?");
}

QString ReplayAudioStorageConfirmation::message() const
{
    const auto pending = m_cache->pendingPlaylistAudioCachePolicy();
    if (!pending)
        return {};
    // The size of all audio stored now. The disabled text gives it as the amount deleted, the
    // other one as the current total, since a lower limit may leave part of it.
    const QString stored = formattedByteCount(m_cache->playlistAudioCacheStatus().usedBytes);
    if (*pending == PlaylistAudioCachePolicy::disabled)
        return QStringLiteral("Changing Replay Audio Storage to Don't Save Replay Audio will delete ") +
               stored +
               QStringLiteral(
                   " of saved replay audio. Your Playlist text and entries will remain. Audio currently "
                   "being played is protected until playback ends. Future replay audio can be generated "
                   "again, but it will not be retained.");
    return QStringLiteral("Changing Replay Audio Storage to ") + statusLabel(*pending) +
           QStringLiteral(
               " may remove older inactive saved replay audio to reach the new limit. Currently ") +
           stored +
           QStringLiteral(" is stored. Your Playlist text and entries will remain, and missing audio can be "
                          "regenerated during replay.");
}

QString ReplayAudioStorageConfirmation::destructiveButtonTitle() const
{
    return pendingIsDisabled() ? QStringLiteral("Delete Saved Audio") : QStringLiteral("Apply Lower Limit");
}

void ReplayAudioStorageConfirmation::confirm()
{
    if (!m_cache)
        return;
    ReplayCache& cache = *m_cache;
    const auto pending = cache.pendingPlaylistAudioCachePolicy();
    if (!pending)
        return;
    // Cleared before the policy is applied, so the question is already closed while audio is
    // trimmed, and another confirm() finds nothing pending and returns.
    cache.setPendingPlaylistAudioCachePolicy(std::nullopt);
    SpeechStorageSettings::applyPlaylistAudioCachePolicy(m_storage, *pending);
}

void ReplayAudioStorageConfirmation::cancel()
{
    // A dismissal that follows confirm() finds the policy already cleared and writes nothing.
    if (m_cache && m_cache->pendingPlaylistAudioCachePolicy())
        m_cache->setPendingPlaylistAudioCachePolicy(std::nullopt);
}

} // namespace vz
