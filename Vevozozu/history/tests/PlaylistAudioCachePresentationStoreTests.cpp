#include "Vevozozu/history/PlaylistAudioCachePresentationStore.h"

#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

// Counts the emissions of one signal.
struct Emissions {
    template <class Signal> Emissions(PlaylistAudioCachePresentationState* state, Signal signal)
    {
        QObject::connect(state, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

using Status = PlaylistAudioCachePresentationStatus;

TEST(PlaylistAudioCachePresentationStore, StatesNotifyOnRealChangesOnly)
{
    PlaylistAudioCachePresentationStore store;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();

    store.invalidate({a});
    auto* state = store.state(a);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->audioStatus(), Status::checking);
    EXPECT_EQ(state->validationRevision(), 1);

    Emissions status(state, &PlaylistAudioCachePresentationState::audioStatusChanged);
    Emissions revision(state, &PlaylistAudioCachePresentationState::validationRevisionChanged);
    Emissions protection(state, &PlaylistAudioCachePresentationState::isPlaybackProtectedChanged);
    store.invalidate({a});
    EXPECT_EQ(state->validationRevision(), 2);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(revision.count(), 1);

    store.setAudioStatus(Status::missing, {a});
    store.setAudioStatus(Status::missing, {a});
    EXPECT_EQ(status.count(), 1);
    store.invalidate({a});
    EXPECT_EQ(state->audioStatus(), Status::checking);
    EXPECT_EQ(status.count(), 2);

    // Protection reaches only entries that have a state.
    store.synchronizeProtectedEntryIDs({a, b});
    EXPECT_EQ(store.state(b), nullptr);
    EXPECT_EQ(store.synchronizedProtectedEntryIDs(), (QSet<QUuid>{a, b}));
    EXPECT_TRUE(state->isPlaybackProtected());
    store.synchronizeProtectedEntryIDs({a, b});
    EXPECT_EQ(protection.count(), 1);
    store.setAudioStatus(Status::missing, {b});
    EXPECT_FALSE(store.state(b)->isPlaybackProtected()); // until the set is passed again
    store.synchronizeProtectedEntryIDs({b});
    EXPECT_FALSE(state->isPlaybackProtected());
    EXPECT_TRUE(store.state(b)->isPlaybackProtected());
    EXPECT_FALSE(state->keepAudio());
}

TEST(PlaylistAudioCachePresentationStore, ChangesCancelRunningChecksAndResetEmptiesAll)
{
    ManualExecutor executor;
    PlaylistAudioCachePresentationStore store;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    auto check = []() -> Task<Status> { co_return Status::saved; };
    auto taskA = spawn(executor, check()), taskB = spawn(executor, check());
    store.setValidationTask(a, taskA);
    store.setValidationTask(b, taskB);
    store.invalidate({a});
    EXPECT_TRUE(taskA.isCancelled());
    EXPECT_FALSE(store.hasValidationTask(a));
    EXPECT_FALSE(taskB.isCancelled());

    store.reset();
    EXPECT_TRUE(taskB.isCancelled());
    EXPECT_TRUE(store.statesByEntryID().isEmpty());
    EXPECT_TRUE(store.synchronizedProtectedEntryIDs().isEmpty());
    store.invalidate({a});
    EXPECT_EQ(store.state(a)->validationRevision(), 1);
    executor.runUntilIdle();
}

} // namespace
} // namespace vz
