#pragma once
// A state on a hand-driven loop with in-memory preferences and idle services, and small queue and
// Playlist values to put into it.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDateTime>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

// A table case's name as a test name: anything but letters and digits becomes '_'.
inline auto caseName = [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
};

inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline QueueItemPlaybackChunk chunk(qint64 id, const QString& text, double estimated,
                                    std::optional<double> actual = std::nullopt)
{
    QueueItemPlaybackChunk c;
    c.id = id;
    c.text = text;
    c.estimatedDurationSeconds = estimated;
    c.actualDurationSeconds = actual;
    return c;
}

inline QueueItem queueItem(const QUuid& id, PlaybackTimelineState state = PlaybackTimelineState::upNext,
                           QList<QueueItemPlaybackChunk> chunks = {}, qint64 estimatedSeconds = 10)
{
    QueueItem item;
    item.id = id;
    item.title = QStringLiteral("Item");
    item.backendID = QString(EngineIdentifier::tindrel);
    item.voiceID = QStringLiteral("af_sarah");
    item.fullText = QStringLiteral("Full text of the item.");
    item.estimatedDurationSeconds = estimatedSeconds;
    item.playbackState = state;
    item.playbackChunks = std::move(chunks);
    return item;
}

inline PlaylistItem playlistItem(const QUuid& id, QList<QUuid> segmentIDs,
                                 const QString& title = QStringLiteral("Read"), double segmentSeconds = 10)
{
    QList<PlaylistSegment> segments;
    for (qsizetype i = 0; i < segmentIDs.size(); ++i)
        segments.append(
            {segmentIDs[i], i, QStringLiteral("Segment %1.").arg(i), std::nullopt, segmentSeconds});
    return *PlaylistItem::make(id, 0, title, ContentSource::clipboard, std::nullopt,
                               QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments);
}

// An idle reading view of the Playlist (or of another source), without text.
inline TextInspectionPanelRequestHandle makePanelRequest(TextInspectionPanelSource source)
{
    auto request = std::make_shared<TextInspectionPanelRequest>();
    request->snapshot.source = source;
    request->presentationID = QUuid::createUuid();
    return request;
}

class AppStateTest : public ::testing::Test {
protected:
    AppStateEnvironment environment()
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.preferences = AppStatePreferenceStores::sharing(defaults, shortcutSuite);
        env.kokoroVoices = test::kokoroCatalog({{"af_bella", "Bella", "en-US"},
                                                {"af_sarah", "Sarah", "en-US"},
                                                {"am_adam", "Adam", "en-US", "male"}});
        return env;
    }
    AppState& state()
    {
        if (!m_state)
            m_state = std::make_unique<AppState>(environment());
        return *m_state;
    }

    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<InMemoryPreferenceStore> shortcutSuite = std::make_shared<InMemoryPreferenceStore>();

private:
    std::unique_ptr<AppState> m_state;
};

} // namespace vz::test
