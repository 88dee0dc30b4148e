#pragma once
// The replay-audio cache as the state uses it: the storage policy and the one waiting for confirmation,
// and what the settings show. Its trims and what it keeps of each queue item are the cache coordinator's
// own.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/history/PlaylistAudioCachePolicy.h"
#include "Vevozozu/history/PlaylistAudioCacheWriteGate.h"
#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

class ReplayCache : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(PlaylistAudioCachePolicy, playlistAudioCachePolicy, setPlaylistAudioCachePolicy)
    VZ_OBSERVABLE(std::optional<PlaylistAudioCachePolicy>, pendingPlaylistAudioCachePolicy,
                  setPendingPlaylistAudioCachePolicy)
    VZ_OBSERVABLE(PlaylistAudioCacheStatus, playlistAudioCacheStatus, setPlaylistAudioCacheStatus)

public:
    explicit ReplayCache(const PreferenceStore& defaults, QObject* parent = nullptr);

    // The cache coordinator's maintenance run at once (after a policy change), set by the composition root
    // where the coordinator lives; without a cache coordinator nothing is kept to trim.
    std::function<void()> runPlaylistAudioCacheMaintenanceNow = [] {};

    // What the settings show before the first maintenance run.
    static PlaylistAudioCacheStatus initialStatus();
};

} // namespace vz
