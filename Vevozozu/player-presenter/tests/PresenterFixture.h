#pragma once
// The presenter against fake windows on the manual executor: one screen whose visible frame is 1440 by 875
// at (0, 25), a pointer that stays where the test puts it, and a host that records what the presenter asks
// of the application state.

#include "Printers.h"
#include "Vevozozu/player-presenter/ReadNowOverlayPresenter.h"
#include "Vevozozu/player-presenter/tests/FakeWindow.h"

#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vz::testing {

class FakePresenterHost final : public ReadNowOverlayPresenterHost {
public:
    struct Event {
        QString kind;
        std::optional<QString> requested;
        bool operator==(const Event&) const = default;
    };
    ReadNowOverlayPresenterSettings settings() const override { return values; }
    void togglePlayPause() override { calls.push_back("togglePlayPause"); }
    void confirmStopConfirmation() override { calls.push_back("confirmStop"); }
    void cancelStopConfirmation() override
    {
        calls.push_back("cancelStop");
        values.stopConfirmationPending = false;
    }
    void pausePlaybackForHiddenPlayer() override { calls.push_back("pauseForHiddenPlayer"); }
    void recordPlayerEvent(const QString& kind, FlightRecorderEvent::PlayerLifecycle,
                           const std::optional<QString>& requested) override
    {
        events.push_back({kind, requested});
    }
    void presentHiddenNotice(const QRectF&, bool ordersFront) override
    {
        calls.push_back(ordersFront ? "hiddenNotice-front" : "hiddenNotice");
    }
    void dismissHiddenNotice() override { calls.push_back("dismissHiddenNotice"); }

    std::vector<QString> eventKinds() const
    {
        std::vector<QString> kinds;
        for (const Event& e : events)
            kinds.push_back(e.kind);
        return kinds;
    }

    ReadNowOverlayPresenterSettings values;
    std::vector<std::string> calls;
    std::vector<Event> events;
};

class FakePointer final : public ReadNowOverlayPointer {
public:
    QPointF mouseLocation() const override { return location; }
    int pressedMouseButtons() const override { return buttons; }
    QPointF location{-100, -100}; // off the player
    int buttons = 0;
};

struct PresenterTest : ::testing::Test {
    static inline const QRectF visible{0, 25, 1440, 875};

    PresenterTest() { makePresenter(ReadNowOverlayWindowOrderingPolicy::foreground); }

    void makePresenter(ReadNowOverlayWindowOrderingPolicy ordering)
    {
        presenter.reset();
        ReadNowOverlayPresenterDependencies deps;
        deps.windowOrdering = ordering;
        deps.executor = &executor;
        deps.frameDefaults = defaults;
        deps.pointer = &pointer;
        deps.screens = [] {
            return QList<ReadNowOverlayScreen>{{QRectF(0, 0, 1440, 900), visible, 2, QVariant(1)}};
        };
        deps.reduceMotion = [this] { return reduceMotion; };
        deps.activateApplication = [this] { host.calls.push_back("activateApplication"); };
        deps.windowLog = [this](const QString& line) { log.push_back(line); };
        deps.makeWindow = [this](const ReadNowOverlayPanelRequest& request) {
            auto w = std::make_unique<FakeOverlayWindow>();
            w->screens = {visible};
            w->currentFrame = request.frame;
            windows.push_back(w.get());
            requests.push_back(request);
            return w;
        };
        presenter = std::make_unique<ReadNowOverlayPresenter>(std::move(deps));
    }

    FakeOverlayWindow& window() const { return *static_cast<FakeOverlayWindow*>(presenter->panel()); }
    // The events of the log lines written so far, in order.
    std::vector<QString> logEvents() const
    {
        std::vector<QString> events;
        for (const QString& line : log)
            events.push_back(line.section(QLatin1Char(' '), 0, 0).mid(6));
        return events;
    }

    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    FakePointer pointer;
    FakePresenterHost host;
    bool reduceMotion = false;
    std::vector<QString> log;
    std::vector<FakeOverlayWindow*> windows; // every window made, also those since closed
    std::vector<ReadNowOverlayPanelRequest> requests;
    std::unique_ptr<ReadNowOverlayPresenter> presenter;
};

} // namespace vz::testing
