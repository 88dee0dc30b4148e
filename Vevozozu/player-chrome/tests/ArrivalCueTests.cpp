// The new-content cue: which sound it asks the desktop's player for, with the desktop's switch and theme,
// and when it plays the theme's own file instead.

#include "Vevozozu/player-chrome/detail/ReadNowArrivalCue.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace vz;

namespace {

struct ScriptedPlayer : EventSoundPlaying {
    EventSoundOutcome outcome = EventSoundOutcome::started;
    std::vector<EventSoundRequest> requests;
    EventSoundOutcome play(const EventSoundRequest& request, QString* why) override
    {
        requests.push_back(request);
        if (outcome == EventSoundOutcome::failed && why)
            *why = QStringLiteral("no sound server");
        return outcome;
    }
};

TEST(ArrivalCueTest, AsksForTheThemesNewMessageSoundAndFallsBackOnlyWhenThePlayerFails)
{
    struct Case {
        const char* name;
        DesktopEventSoundSettings desktop;
        EventSoundOutcome outcome;
        bool fallsBack;
    };
    const Case cases[] = {
        {"played", {true, QStringLiteral("Yaru")}, EventSoundOutcome::started, false},
        {"switched off", {false, QString()}, EventSoundOutcome::switchedOff, false},
        {"player failed", {true, QString()}, EventSoundOutcome::failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = std::make_shared<ScriptedPlayer>();
        player->outcome = c.outcome;
        QStringList fallbacks;
        const auto cue = readNowArrivalCue(
            {player, [&] { return c.desktop; }, [&](const QString& sound) { fallbacks << sound; }});
        cue();
        cue();
        ASSERT_EQ(player->requests.size(), 2u);
        const EventSoundRequest& asked = player->requests.front();
        EXPECT_EQ(asked.eventID, QStringLiteral("message-new-instant"));
        EXPECT_EQ(asked.enabled, c.desktop.enabled);
        EXPECT_EQ(asked.themeName, c.desktop.themeName);
        EXPECT_FALSE(asked.description.isEmpty());
        EXPECT_EQ(fallbacks,
                  c.fallsBack ? QStringList(2, QStringLiteral("message-new-instant")) : QStringList());
    }
}

// Without a player or a desktop answer (no portal) the sound is asked for as on, and the theme's file plays
// where there is no player.
TEST(ArrivalCueTest, WithoutAPlayerTheThemesFilePlays)
{
    QStringList fallbacks;
    readNowArrivalCue({nullptr, nullptr, [&](const QString& sound) { fallbacks << sound; }})();
    EXPECT_EQ(fallbacks, QStringList{QStringLiteral("message-new-instant")});
}

} // namespace
