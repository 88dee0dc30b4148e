/*
 * Loads an audio file whole into one buffer and plays it through a private engine. play() prepares
 * the connection if needed, starts the engine, queues the buffer and then lets the player run. The
 * completion, the device failure handler and stop() share one flag, and whichever sets it first
 * decides what the delegate hears.
 */
#include "platform/audio/AudioClipPlayer.h"

#include "platform/audio/AudioFile.h"

namespace vz {

Result<std::unique_ptr<AudioClipPlayer>, AudioError>
AudioClipPlayer::create(const QString& path, std::unique_ptr<AudioOutput> output)
{
    auto file = AudioFile::openForReading(path);
    if (!file)
        return fail(file.error());
    auto buffer = PCMBuffer::create(file->processingFormat(), std::uint64_t(file->length()));
    if (!buffer)
        return fail(AudioError{QStringLiteral("The audio file is too large to play.")});
    auto read = file->read(*buffer);
    if (!read)
        return fail(read.error());
    std::unique_ptr<AudioClipPlayer> player(new AudioClipPlayer);
    player->m_engine = std::make_unique<AudioEngine>(std::move(output));
    player->m_buffer = std::move(buffer);
    return player;
}

AudioClipPlayer::~AudioClipPlayer()
{
    stop();
}

bool AudioClipPlayer::prepareToPlay()
{
    m_engine->connectPlayer(m_buffer->format());
    m_prepared = true;
    return true;
}

bool AudioClipPlayer::play()
{
    if (!m_prepared && !prepareToPlay())
        return false;
    if (!m_engine->start())
        return false;
    // The flag must be false before the callbacks exist, since a true value makes both of them
    // return without a report.
    m_stopped->store(false);
    auto stopped = m_stopped;
    const bool scheduled = m_engine->playerNode().scheduleBuffer(m_buffer, [this, stopped] {
        // A buffer dropped by stop() is not a finished clip, nor one whose device failed first.
        if (stopped->exchange(true))
            return;
        m_playing.store(false);
        if (m_delegate.finishedPlaying)
            m_delegate.finishedPlaying(this, true);
    });
    if (!scheduled) {
        m_engine->stop();
        return false;
    }
    // A device that stops playing ends the clip unsuccessfully rather than leaving it playing for ever.
    m_engine->setOutputFailureHandler([this, stopped](const AudioError&) {
        if (stopped->exchange(true))
            return;
        m_playing.store(false);
        if (m_delegate.finishedPlaying)
            m_delegate.finishedPlaying(this, false);
    });
    m_playing.store(true);
    m_engine->playerNode().play();
    return true;
}

void AudioClipPlayer::stop()
{
    // Set before the player stops: dropping the queued buffer runs its completion, which would
    // otherwise report a finished clip.
    m_stopped->store(true);
    m_playing.store(false);
    m_engine->playerNode().stop();
    m_engine->stop();
}

double AudioClipPlayer::durationSeconds() const
{
    // For example, 48000 frames at 24000 Hz last 2 seconds.
    return double(m_buffer->frameLength()) / m_buffer->format().sampleRate;
}

} // namespace vz
