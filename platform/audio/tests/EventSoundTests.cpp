// The desktop's event-sound player (libcanberra) against sound servers of the test's own: the sound
// theme's file (the freedesktop theme ships .oga) reaches the sink, a sound the theme lacks fails with
// libcanberra's reason, and the desktop's switch turned off plays nothing.

#include "platform/audio/EventSound.h"
#include "platform/sound-testing/MonitorRecorder.h"
#include "platform/sound-testing/SoundServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vz {
namespace {

using testing::MonitorRecorder;
using testing::SoundServer;
using namespace std::chrono_literals;

// Runs every test against a private sound server of the parameter's kind, with a recorder
// listening to what that server plays. The monitor is declared after the server, so it is
// destroyed first, while the server still exists.
struct EventSound : ::testing::TestWithParam<SoundServer::Kind> {
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            // Static because QCoreApplication keeps a reference to argc for its whole life; the
            // application itself then serves all later tests in the process.
            static int argc = 0;
            static QCoreApplication application(argc, nullptr);
        }
        server = std::make_unique<SoundServer>(GetParam());
        if (!server->isRunning()) {
            // A server that does not start fails the test under CI but skips it elsewhere. Either
            // way SetUp returns and the test body does not run.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << server->failure().toStdString();
            GTEST_SKIP() << server->failure().toStdString();
        }
        server->exportToProcess();
        monitor = std::make_unique<MonitorRecorder>(server->pulseServer(), SoundServer::monitorName());
        ASSERT_TRUE(monitor->isRecording()) << monitor->failure().toStdString();
    }
    bool heardWithin(std::chrono::milliseconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // Polls every 10 ms and returns at the first hit; silence costs the full timeout.
        while (std::chrono::steady_clock::now() < end) {
            if (monitor->firstAbove(0.01f))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::unique_ptr<SoundServer> server;
    std::unique_ptr<MonitorRecorder> monitor;
};

TEST_P(EventSound, TheThemesSoundPlaysOnTheSessionsServer)
{
    auto player = makeDesktopEventSoundPlayer();
    QString why;
    ASSERT_EQ(
        player->play({QStringLiteral("message-new-instant"), QStringLiteral("New content"), true, {}}, &why),
        EventSoundOutcome::started)
        << why.toStdString();
    // The started outcome alone does not show that sound came out; the recorder does.
    EXPECT_TRUE(heardWithin(5s));
}

TEST_P(EventSound, AMissingSoundFailsAndASwitchedOffDesktopPlaysNothing)
{
    auto player = makeDesktopEventSoundPlayer();
    QString why;
    EXPECT_EQ(player->play({QStringLiteral("vz-no-such-sound"), {}, true, {}}, &why),
              EventSoundOutcome::failed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(player->play({QStringLiteral("message-new-instant"), {}, false, {}}, &why),
              EventSoundOutcome::switchedOff);
    // Covers both calls above: neither the failed nor the switched-off one may reach the sink.
    EXPECT_FALSE(heardWithin(1s));
}

INSTANTIATE_TEST_SUITE_P(Servers, EventSound,
                         ::testing::Values(SoundServer::Kind::pulseAudio, SoundServer::Kind::pipeWire),
                         [](const ::testing::TestParamInfo<SoundServer::Kind>& info) {
                             // Becomes part of the test's name, so it must be unique and hold only
                             // letters, digits and underscores.
                             return SoundServer::name(info.param).toStdString();
                         });

} // namespace
} // namespace vz
