#pragma once
// Small lookups over the timeline's item and History lists, shared by the timeline and its parts.

#include "Vevozozu/playlist/QueueItem.h"

#include <QtGlobal>

namespace vz {

// The first `count` chunks (all of them when there are fewer).
inline double durationOfFirstChunks(const QueueItem& item, qint64 count)
{
    double seconds = 0;
    for (qsizetype i = 0; i < item.playbackChunks.size() && i < count; ++i)
        seconds += item.playbackChunks[i].durationSeconds();
    return seconds;
}

template <class List, class Id> qsizetype indexOfID(const List& list, const Id& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

} // namespace vz
