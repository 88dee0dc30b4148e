#include "Vevozozu/player-chrome/detail/ReadNowArrivalCue.h"

#include "platform/audio/AudioClipPlayer.h"
#include "platform/audio/AudioDefaultOutput.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

namespace vz {

QString readNowSoundThemeFile(const QString& name)
{
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("sounds/freedesktop/stereo/%1.wav").arg(name));
}

std::function<void()> readNowArrivalCue(const QString& soundName)
{
    auto playing = std::make_shared<std::unique_ptr<AudioClipPlayer>>();
    return [playing, soundName] {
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

} // namespace vz
