/*
 * Plays the engine on the default sound device through Qt. AudioOutputQt makes a QtSinkThread for
 * each start; that object runs a high-priority thread on which the QAudioSink and its
 * EngineStreamDevice are created, used and deleted. The sink pulls bytes from the stream, which
 * renders engine blocks and converts them to the device's format. start and stop wait for work
 * done on that thread, so they must be called from another one.
 */
#include "platform/audio/AudioOutputQt.h"

#include "platform/audio/AudioOutputHeadless.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <cmath>
#include <cstring>
#include <vector>

namespace vz {
namespace detail {

// Pull-mode source for the sink: renders the engine at its own rate and resamples to the device.
class EngineStreamDevice final : public QIODevice {
public:
    // The step is how far the engine position moves per device frame: 44100 Hz into 48000 Hz gives
    // 0.91875, while 96000 into 48000 gives 2, so the loop in readData advances twice per frame.
    EngineStreamDevice(AudioRenderSource& source, const AudioFormat& engineFormat, const QAudioFormat& device)
        : m_source(source), m_engine(engineFormat), m_device(device),
          m_step(engineFormat.sampleRate / double(device.sampleRate()))
    {
        m_block.assign(std::size_t(blockFrames) * engineFormat.channelCount, 0.0f);
        m_previous.assign(engineFormat.channelCount, 0.0f);
        // The first read renders before it interpolates.
        m_position = 1.0;
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 writeData(const char*, qint64) override { return -1; }

    qint64 readData(char* data, qint64 maxSize) override
    {
        const int channels = m_device.channelCount();
        const int bytesPerFrame = m_device.bytesPerFrame();
        if (bytesPerFrame <= 0)
            return 0;
        const qint64 frames = maxSize / bytesPerFrame;
        const bool isFloat = m_device.sampleFormat() == QAudioFormat::Float;
        const std::uint32_t engineChannels = m_engine.channelCount;
        for (qint64 f = 0; f < frames; ++f) {
            // Linear interpolation between the previous and the current engine frame.
            while (m_position >= 1.0) {
                // Has to be saved before advance, which may render over the whole block; the copy
                // lets interpolation run across a block boundary. The first pass copies zeros, so
                // output starts from silence and moves to the first engine frame.
                for (std::uint32_t c = 0; c < engineChannels; ++c)
                    m_previous[c] = current(c);
                advance();
                m_position -= 1.0;
            }
            const float t = float(m_position);
            for (int c = 0; c < channels; ++c) {
                // Device channels beyond the engine's repeat its last one: a mono engine feeds
                // both sides of a stereo device, while a mono device gets only engine channel 0.
                const std::uint32_t ec = std::min<std::uint32_t>(std::uint32_t(c), engineChannels - 1);
                const float v = m_previous[ec] + (current(ec) - m_previous[ec]) * t;
                if (isFloat) {
                    std::memcpy(data + f * bytesPerFrame + c * 4, &v, 4);
                } else {
                    // Clamped before scaling so the value fits 16 bits: 1.5 is written as 32767
                    // instead of overflowing the cast.
                    const float clamped = std::max(-1.0f, std::min(1.0f, v));
                    const auto s = qint16(std::lround(clamped * 32767.0f));
                    std::memcpy(data + f * bytesPerFrame + c * 2, &s, 2);
                }
            }
            m_position += m_step;
        }
        return frames * bytesPerFrame;
    }

private:
    static constexpr std::uint32_t blockFrames = 256;

    float current(std::uint32_t channel) const
    {
        return m_available ? m_block[std::size_t(m_index) * m_engine.channelCount + channel] : 0.0f;
    }
    void advance()
    {
        // m_available is 0 only before the first render, when the index must not move. Afterwards
        // 255 steps stay within the block and the next one renders a new block.
        if (m_available == 0 || ++m_index >= m_available) {
            m_source.render(m_block.data(), blockFrames);
            m_available = blockFrames;
            m_index = 0;
        }
    }

    AudioRenderSource& m_source;
    AudioFormat m_engine;
    QAudioFormat m_device;
    double m_step;
    std::vector<float> m_block;
    std::vector<float> m_previous;
    std::uint32_t m_index = 0;
    std::uint32_t m_available = 0;
    double m_position = 0;
};

class QtSinkThread {
public:
    ~QtSinkThread() { stop(); }

    QString start(AudioRenderSource& source, const AudioFormat& engineFormat, QString* description)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return QStringLiteral("No audio output device is available.");
        QAudioFormat format = device.preferredFormat();
        // Float and 16-bit are the two formats readData can write, so the device's rate and
        // channel count are kept and only these are tried.
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format))
            format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return QStringLiteral("The audio output device supports no usable sample format.");
        *description = QStringLiteral("%1 (%2 Hz, %3 channels)")
                           .arg(device.description())
                           .arg(format.sampleRate())
                           .arg(format.channelCount());

        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("audio-render"));
        m_thread->start(QThread::TimeCriticalPriority);
        QString error;
        auto* context = new QObject;
        context->moveToThread(m_thread.get());
        m_context = context;
        // Blocks until the lambda has run on the new thread, which is why it may capture locals by
        // reference and report through error.
        QMetaObject::invokeMethod(
            context,
            [&] {
                m_stream = new EngineStreamDevice(source, engineFormat, format);
                m_stream->open(QIODevice::ReadOnly);
                m_audioSink = new QAudioSink(device, format);
                // Set before the sink starts, as a later change would not take effect. The
                // duration is in microseconds: 40 ms, or 1920 frames at 48000 Hz.
                m_audioSink->setBufferSize(format.bytesForDuration(40000));
                m_audioSink->start(m_stream);
                if (m_audioSink->error() != QAudio::NoError)
                    error = QStringLiteral("The audio output device could not start (error %1).")
                                .arg(int(m_audioSink->error()));
            },
            Qt::BlockingQueuedConnection);
        if (!error.isEmpty())
            stop();
        return error;
    }

    void stop()
    {
        if (!m_thread)
            return;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                // The sink goes first because it reads from the stream; both are deleted on the
                // thread they live on.
                if (m_audioSink) {
                    m_audioSink->stop();
                    delete m_audioSink;
                    m_audioSink = nullptr;
                }
                delete m_stream;
                m_stream = nullptr;
                delete m_context;
                m_context = nullptr;
            },
            Qt::BlockingQueuedConnection);
        m_thread->quit();
        // A QThread must not be destroyed while running, so the end of its event loop is awaited.
        m_thread->wait();
        m_thread.reset();
    }

private:
    std::unique_ptr<QThread> m_thread;
    QObject* m_context = nullptr;
    QAudioSink* m_audioSink = nullptr;
    EngineStreamDevice* m_stream = nullptr;
};

} // namespace detail

AudioOutputQt::AudioOutputQt() = default;
AudioOutputQt::~AudioOutputQt()
{
    stop();
}

Status<AudioError> AudioOutputQt::start(AudioRenderSource& source, const AudioFormat& format)
{
    stop();
    m_sink = std::make_unique<detail::QtSinkThread>();
    const QString error = m_sink->start(source, format, &m_description);
    if (!error.isEmpty()) {
        m_sink.reset();
        return fail(AudioError{error});
    }
    return Unit{};
}

void AudioOutputQt::stop()
{
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
}

QString AudioOutputQt::description() const
{
    return m_description.isEmpty() ? QStringLiteral("audio device") : m_description;
}

// Asks Qt afresh on each call; start makes its own query, so a true result does not guarantee that
// a later start succeeds.
bool AudioOutputQt::hasOutputDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

} // namespace vz
