/*
 * Builds the function that plays the arrival sound. Each call reads the desktop's sound settings,
 * asks the event sound player and, if that fails, hands the sound name to a fallback that plays a
 * WAVE file. The live dependencies create the portal settings and the clip player only when they
 * are first needed.
 */
#include "Vevozozu/player-chrome/detail/ReadNowArrivalCue.h"

#include "platform/appearance/DesktopPortalSetting.h"
#include "platform/audio/AudioClipPlayer.h"
#include "platform/audio/AudioDefaultOutput.h"
#include "platform/log/Log.h"

#include <QStandardPaths>

namespace vz {

namespace {

// The desktop's two settings, read once and followed through the portal's change signals.
struct PortalEventSoundSettings {
    DesktopPortalSetting enabled{QStringLiteral("org.gnome.desktop.sound"), QStringLiteral("event-sounds")};
    DesktopPortalSetting theme{QStringLiteral("org.gnome.desktop.sound"), QStringLiteral("theme-name")};

    DesktopEventSoundSettings current() const
    {
        DesktopEventSoundSettings settings;
        // A setting that is absent or not convertible leaves the default of the settings struct in
        // place.
        if (enabled.value() && enabled.value()->canConvert<bool>())
            settings.enabled = enabled.value()->toBool();
        if (theme.value())
            settings.themeName = theme.value()->toString();
        return settings;
    }
};

std::function<void(const QString&)> themeWaveFilePlayer()
{
    // Holds the clip player beyond the call that starts it; the next clip created replaces it. The
    // shared pointer is needed because std::function copies its callable, and all copies then use
    // one slot.
    auto playing = std::make_shared<std::unique_ptr<AudioClipPlayer>>();
    return [playing](const QString& soundName) {
        const QString file = readNowSoundThemeFile(soundName);
        if (file.isEmpty())
            return;
        auto created = AudioClipPlayer::create(file, makeDefaultAudioOutput().output);
        if (!created)
            return;
        *playing = std::move(created.value());
        if ((*playing)->prepareToPlay())
            (*playing)->play();
    };
}

} // namespace

ReadNowArrivalCueDependencies ReadNowArrivalCueDependencies::live()
{
    // The portal is asked at the first sound, not while the program starts.
    auto portal = std::make_shared<std::unique_ptr<PortalEventSoundSettings>>();
    return {std::shared_ptr<EventSoundPlaying>(makeDesktopEventSoundPlayer()),
            [portal] {
                // Made on the first call and kept, so later cues reuse the same two settings
                // objects.
                if (!*portal)
                    *portal = std::make_unique<PortalEventSoundSettings>();
                return (*portal)->current();
            },
            themeWaveFilePlayer()};
}

QString readNowSoundThemeFile(const QString& name)
{
    // The result is empty when no data directory has the file, which the fallback player takes as
    // nothing to play.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("sounds/freedesktop/stereo/%1.wav").arg(name));
}

std::function<void()> readNowArrivalCue(ReadNowArrivalCueDependencies dependencies, const QString& soundName)
{
    return [d = std::move(dependencies), soundName] {
        const DesktopEventSoundSettings desktop = d.desktop ? d.desktop() : DesktopEventSoundSettings{};
        const EventSoundRequest request{soundName, QStringLiteral("New content"), desktop.enabled,
                                        desktop.themeName};
        QString why;
        // Without a player the cue counts as failed, so the fallback still gets its turn, and the
        // logged reason stays empty.
        const EventSoundOutcome outcome =
            d.player ? d.player->play(request, &why) : EventSoundOutcome::failed;
        if (outcome != EventSoundOutcome::failed)
            return;
        logInfo(logCategory("player-chrome"), u"event sound failed",
                {{"sound", soundName}, {"reason", why}, {"fallback", "theme WAVE file"}});
        if (d.fallback)
            d.fallback(soundName);
    };
}

} // namespace vz
