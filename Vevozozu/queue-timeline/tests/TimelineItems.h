#pragma once
// A read as the timeline tests queue it: a new id, the Kokoro engine and a voice it lists, settings locked.

#include "Vevozozu/playlist/QueueItem.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz::test {

inline QueueItem lockedKokoroItem(const QString& title,
                                  PlaybackTimelineState state = PlaybackTimelineState::upNext)
{
    QueueItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.backendID = EngineIdentifier::tindrel;
    item.voiceID = QStringLiteral("af_sarah");
    item.playbackSettingsLocked = true;
    item.playbackState = state;
    return item;
}

} // namespace vz::test
