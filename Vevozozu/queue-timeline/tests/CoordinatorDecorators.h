#pragma once
// Coordinators put between the timeline and the real one (TimelineOverKestrine's wrap): one that passes
// everything on, for decorators that watch only some calls, and one that times every event of every plan
// by a key taken from the plan (its title, its voice).

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>
#include <memory>

namespace vz::test {

class ForwardingCoordinator : public ReadNowPlaybackCoordinating {
public:
    explicit ForwardingCoordinator(std::shared_ptr<ReadNowPlaybackCoordinating> inner)
        : m_inner(std::move(inner))
    {
    }

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        m_inner->enqueue(std::move(plan), appendsToQueue, std::move(onEvent));
    }
    bool requestNormalTermination(SessionTerminationReason reason,
                                  ReadNowStopCompletion onCompletion) override
    {
        return m_inner->requestNormalTermination(reason, std::move(onCompletion));
    }
    void interruptActiveSession() override { m_inner->interruptActiveSession(); }
    void discardQueuedRequests() override { m_inner->discardQueuedRequests(); }
    void pause(std::optional<std::uint64_t> fade, std::function<void()> completion) override
    {
        m_inner->pause(fade, std::move(completion));
    }
    void resume() override { m_inner->resume(); }
    void resumeSynthesisAfterSuspension() override { m_inner->resumeSynthesisAfterSuspension(); }
    bool isSynthesisSuspended() const override { return m_inner->isSynthesisSuspended(); }
    Task<bool> suspendSynthesisForRuntimeUnload() override
    {
        return m_inner->suspendSynthesisForRuntimeUnload();
    }

private:
    std::shared_ptr<ReadNowPlaybackCoordinating> m_inner;
};

class TimingCoordinator final : public ForwardingCoordinator {
public:
    using Key = std::function<QString(const ReadNowPlaybackPlan&)>;
    TimingCoordinator(std::shared_ptr<ReadNowPlaybackCoordinating> inner, Key key)
        : ForwardingCoordinator(std::move(inner)), m_key(std::move(key))
    {
        clock.start();
    }

    struct Mark {
        QString key;
        double at = 0;
        ReadNowPlaybackEvent event;
    };
    QList<Mark> marks;
    QElapsedTimer clock;

    double now() const { return double(clock.nsecsElapsed()) / 1e9; }

    // The first event of the kind for the key at or after `from`; -1 when none.
    template <class E> double first(const QString& key, double from = 0) const
    {
        for (const Mark& m : marks)
            if (m.key == key && m.at >= from && std::holds_alternative<E>(m.event))
                return m.at;
        return -1;
    }
    // The synthesis time of the first chunk ready for the key at or after `from`.
    double firstSynthesis(const QString& key, double from) const
    {
        for (const Mark& m : marks)
            if (const auto* ready = std::get_if<ReadNowPlaybackEvents::ChunkReady>(&m.event);
                ready && m.key == key && m.at >= from)
                return ready->synthesisDurationSeconds.value_or(-1);
        return -1;
    }

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        const QString key = m_key(plan);
        ForwardingCoordinator::enqueue(
            std::move(plan), appendsToQueue,
            [this, key, onEvent = std::move(onEvent)](const ReadNowPlaybackEvent& event) {
                marks.append({key, now(), event});
                onEvent(event);
            });
    }

private:
    Key m_key;
};

} // namespace vz::test
