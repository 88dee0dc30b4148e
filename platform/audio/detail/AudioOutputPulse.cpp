/*
 * Plays the engine's audio through a PulseAudio threaded main loop. start connects to the server
 * when there is no connection yet, creates a stream and waits until it is ready. From then on the
 * write callback pulls samples from the render source, while a 20 ms timer requests the timing
 * reports that feed the played position and the stall watch. Both threads share the connection's
 * state under the loop's lock; only the two atomics are read without it. stop closes the stream
 * but keeps a working connection for the next start. The source hears of a failure at most once
 * per start.
 */
#include "platform/audio/detail/AudioOutputPulse.h"

#include "platform/audio/detail/PlaybackStallWatch.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

namespace vz {
namespace detail {

namespace {

constexpr pa_usec_t tickMicroseconds = 20000;
constexpr double connectTimeoutSeconds = 3.0;
// The most frames rendered in one call: the engine takes a 32-bit count.
constexpr std::size_t maximumRenderFrames = 1u << 16;

// Steady time, so a change of the system clock neither ends a wait early nor looks like a stall.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool contextFinished(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool streamFinished(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

} // namespace

// Everything below "loop thread" is touched only with the main loop's lock held.
struct PulseConnection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_time_event* tick = nullptr;

    // Loop thread.
    pa_stream* stream = nullptr;
    // Not owned. closeStream clears it under the lock, so once stop has returned the source is not
    // called again; it has to live until then.
    AudioRenderSource* source = nullptr;
    pa_sample_spec spec{};
    std::size_t frameBytes = 0;
    // Frames successfully handed to the server since the start, as against consumedFrames, which
    // follows the server's read position.
    std::uint64_t renderedFrames = 0;
    std::uint64_t consumedFrames = 0;
    bool timingPending = false;
    bool failureReported = false;
    PlaybackStallWatch watch;

    // -1 stands for no position: before the first timing report of a stream and after it is
    // closed.
    std::atomic<std::int64_t> playedFrames{-1};
    std::atomic<int> underflows{0};
    QString serverName;

    // Copes with an open that gave up halfway. The stream and the timer go before the context and
    // loop they belong to. The lock is released before the loop is stopped, because stopping joins
    // the loop's thread, which could not finish while the lock is held here.
    ~PulseConnection()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        closeStream();
        if (tick)
            pa_threaded_mainloop_get_api(loop)->time_free(tick);
        tick = nullptr;
        if (context) {
            // Disconnecting changes the context's state; without this the callback would run on an
            // object that is being destroyed.
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    // Main thread, without the lock: connects to the server. False when it does not answer in time.
    bool open(double timeoutSeconds)
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        pa_threaded_mainloop_set_name(loop, "audio-render");
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vevozozu");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "vevozozu");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Vevozozu", properties);
        pa_proplist_free(properties);
        if (!context)
            return false;
        pa_context_set_state_callback(context, &PulseConnection::contextChanged, this);
        // Never start a server of our own: without one the caller falls back to the headless output.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        // Up to here the loop has no thread, so the calls above need no lock; from here on they
        // do.
        if (pa_threaded_mainloop_start(loop) < 0)
            return false;
        pa_threaded_mainloop_lock(loop);
        // Has to exist before the first wait: pa_threaded_mainloop_wait has no timeout of its own,
        // so without the ticks a silent server would keep waitUntil from ever checking its
        // deadline.
        tick = pa_context_rttime_new(context, pa_rtclock_now() + tickMicroseconds, &PulseConnection::ticked,
                                     this);
        // The wait also ends when the context fails, so the state is checked again to tell success
        // from refusal.
        const bool ready = waitUntil(timeoutSeconds,
                                     [this] {
                                         const auto state = pa_context_get_state(context);
                                         return state == PA_CONTEXT_READY || contextFinished(state);
                                     }) &&
                           pa_context_get_state(context) == PA_CONTEXT_READY;
        if (ready) {
            bool answered = false;
            // The reply only supplies the name for the description; without it the connection
            // still counts as ready. This wait has a deadline of its own, so open can take about
            // twice its timeout, some 6 s with the 3 s that start passes.
            if (pa_operation* o = pa_context_get_server_info(context, &PulseConnection::serverInfo, this)) {
                waitUntil(timeoutSeconds, [&] {
                    answered = pa_operation_get_state(o) != PA_OPERATION_RUNNING;
                    return answered;
                });
                pa_operation_unref(o);
            }
        }
        pa_threaded_mainloop_unlock(loop);
        return ready;
    }

    // Call with the lock held once the loop runs.
    bool isReady() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    // With the lock: waits (woken at least every tick) until the condition holds or the time is up.
    template <class Condition> bool waitUntil(double timeoutSeconds, Condition condition)
    {
        const double deadline = monotonicSeconds() + timeoutSeconds;
        while (!condition()) {
            if (monotonicSeconds() > deadline)
                return false;
            // Gives up the lock while asleep, which is what lets the callbacks run, and holds it
            // again on return. A signal can be meant for something else, so the loop tests the
            // condition anew after each one.
            pa_threaded_mainloop_wait(loop);
        }
        return true;
    }

    // Needs the lock and does nothing harmful when there is no stream. The callbacks are removed
    // before the disconnect, so that a deliberate close is not reported as a lost device. The
    // context stays connected.
    void closeStream()
    {
        if (stream) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        source = nullptr;
        timingPending = false;
        playedFrames.store(-1);
    }

    // Called with the lock held, normally on the loop's thread. outputFailed must therefore not
    // call start or stop directly: both take the lock, which PulseAudio forbids on that thread.
    void reportFailure(const QString& message)
    {
        if (failureReported || !source)
            return;
        failureReported = true;
        source->outputFailed(AudioError{message});
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        if (info && info->server_name)
            c.serverName = QStringLiteral("%1 %2").arg(
                QString::fromUtf8(info->server_name),
                QString::fromUtf8(info->server_version ? info->server_version : ""));
        pa_threaded_mainloop_signal(c.loop, 0);
    }

    static void contextChanged(pa_context* context, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        // Without a stream nobody is playing yet; the signal below then lets open see the failed
        // state and return false.
        if (contextFinished(pa_context_get_state(context)) && c.stream)
            c.reportFailure(AudioOutputPulse::lostMessage());
        pa_threaded_mainloop_signal(c.loop, 0);
    }

    static void streamChanged(pa_stream* stream, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        if (streamFinished(pa_stream_get_state(stream)))
            c.reportFailure(AudioOutputPulse::lostMessage());
        pa_threaded_mainloop_signal(c.loop, 0);
    }

    static void underflowed(pa_stream*, void* self) { ++static_cast<PulseConnection*>(self)->underflows; }

    // The server asks for `length` bytes: the engine renders them in place.
    static void writeRequested(pa_stream* stream, std::size_t length, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        // One request may take several passes. For 100,000 frames the first pass asks for 65,536
        // and, if it gets them all, the second asks for the remaining 34,464. A rest smaller than
        // one frame is left unwritten.
        while (length >= c.frameBytes) {
            void* data = nullptr;
            std::size_t bytes = std::min(length, maximumRenderFrames * c.frameBytes);
            // Lends out memory of the library's own and may lower bytes below what was asked, so
            // the frame count is taken from the result.
            if (pa_stream_begin_write(stream, &data, &bytes) < 0 || !data)
                return;
            const std::size_t frames = bytes / c.frameBytes;
            if (frames == 0) {
                // A begun write has to be either written or cancelled.
                pa_stream_cancel_write(stream);
                return;
            }
            if (c.source)
                c.source->render(static_cast<float*>(data), std::uint32_t(frames));
            else
                std::memset(data, 0, frames * c.frameBytes);
            // No free callback is passed, since the memory came from pa_stream_begin_write and
            // goes back to the library here.
            if (pa_stream_write(stream, data, frames * c.frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            // Counted only after the write succeeded, because this total caps the played position.
            c.renderedFrames += frames;
            length -= frames * c.frameBytes;
        }
    }

    static void timingUpdated(pa_stream* stream, int success, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        // Cleared before any check, so that a failed reply does not block all later timing
        // requests.
        c.timingPending = false;
        // A reply for a stream closed in the meantime must not put its figures into the current
        // one.
        if (!success || stream != c.stream)
            return;
        const pa_timing_info* info = pa_stream_get_timing_info(stream);
        // The read index is in bytes. When the server marks it as corrupt, the last good count
        // stays.
        if (info && !info->read_index_corrupt && info->read_index > 0)
            c.consumedFrames = std::uint64_t(info->read_index) / c.frameBytes;
        pa_usec_t played = 0;
        if (pa_stream_get_time(stream, &played) == 0) {
            // Microseconds to frames: 500,000 at 24,000 Hz gives 12,000. The time is an estimate
            // that can run ahead, so it is capped: with 11,900 frames rendered the position is
            // 11,900.
            const auto frames = std::uint64_t(double(played) * c.spec.rate / 1e6);
            c.playedFrames.store(std::int64_t(std::min(frames, c.renderedFrames)));
        }
    }

    // Every tick: wakes waiters, asks the server where it is, and looks for a stall.
    static void ticked(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* self)
    {
        auto& c = *static_cast<PulseConnection*>(self);
        // A time event fires once. It is set again before the early return below, so that waiters
        // keep being woken while there is no stream.
        pa_context_rttime_restart(c.context, event, pa_rtclock_now() + tickMicroseconds);
        pa_threaded_mainloop_signal(c.loop, 0);
        if (!c.stream || !c.source || pa_stream_get_state(c.stream) != PA_STREAM_READY)
            return;
        // At most one request is under way; a server slower than the 20 ms tick would otherwise
        // gather a growing pile of them.
        if (!c.timingPending) {
            if (pa_operation* o =
                    pa_stream_update_timing_info(c.stream, &PulseConnection::timingUpdated, &c)) {
                c.timingPending = true;
                pa_operation_unref(o);
            }
        }
        // Checked even when no reply came in: the count then stands still, so a server that stops
        // answering looks the same as one that stops taking audio.
        if (c.watch.observe(monotonicSeconds(), c.consumedFrames))
            c.reportFailure(AudioOutputPulse::stalledMessage());
    }
};

} // namespace detail

namespace {

double bytesToSeconds(std::uint32_t bytes, const pa_sample_spec& spec)
{
    // PulseAudio uses the largest 32-bit value for "not set"; converted, it would show up as a
    // huge duration.
    if (bytes == std::uint32_t(-1))
        return 0;
    return double(pa_bytes_to_usec(bytes, &spec)) / 1e6;
}

} // namespace

AudioOutputPulse::AudioOutputPulse() : AudioOutputPulse(Buffering{}) {}
AudioOutputPulse::AudioOutputPulse(Buffering buffering) : m_buffering(buffering) {}

AudioOutputPulse::~AudioOutputPulse()
{
    stop();
}

QString AudioOutputPulse::stalledMessage()
{
    return QStringLiteral("The audio output device stopped playing audio.");
}

QString AudioOutputPulse::lostMessage()
{
    return QStringLiteral("The audio output device is no longer available.");
}

// Blocks the calling thread while it waits for the server. After a failure no stream is left, but
// a connection that was made is kept, and the next start uses it or, if its own stop finds it
// broken, replaces it.
Status<AudioError> AudioOutputPulse::start(AudioRenderSource& source, const AudioFormat& format)
{
    stop();
    // The rate test is negated so that NaN is refused too. The channel limit keeps the narrowing
    // to 8 bits below lossless.
    if (!format.isValid() || format.channelCount > PA_CHANNELS_MAX || !(format.sampleRate < PA_RATE_MAX))
        return fail(AudioError{QStringLiteral("The audio output device supports no usable sample format.")});
    if (!m_pulse) {
        auto pulse = std::make_unique<detail::PulseConnection>();
        if (!pulse->open(detail::connectTimeoutSeconds))
            return fail(AudioError{QStringLiteral("No audio output device is available.")});
        // Stored only once it is open; a failed attempt is destroyed on return and the next start
        // tries again.
        m_pulse = std::move(pulse);
    }
    auto& c = *m_pulse;
    pa_threaded_mainloop_lock(c.loop);
    c.spec.format = PA_SAMPLE_FLOAT32NE;
    c.spec.rate = std::uint32_t(std::lround(format.sampleRate));
    c.spec.channels = std::uint8_t(format.channelCount);
    c.frameBytes = pa_frame_size(&c.spec);
    pa_channel_map map;
    // The extending form gives auxiliary positions to channels for which the default layout has
    // none, so unusual channel counts still get a valid map.
    pa_channel_map_init_extend(&map, c.spec.channels, PA_CHANNEL_MAP_DEFAULT);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Speech");
    c.stream = pa_stream_new_with_proplist(c.context, "Speech", &c.spec, &map, properties);
    pa_proplist_free(properties);
    if (!c.stream) {
        pa_threaded_mainloop_unlock(c.loop);
        return fail(AudioError{QStringLiteral("The audio output device could not start (error %1).")
                                   .arg(pa_context_errno(c.context))});
    }
    // Everything the callbacks read is set before the connect, since waitUntil gives up the lock
    // and the first write requests can arrive during that wait.
    c.source = &source;
    c.renderedFrames = 0;
    c.consumedFrames = 0;
    c.failureReported = false;
    c.playedFrames.store(-1);
    c.underflows.store(0);
    pa_stream_set_state_callback(c.stream, &detail::PulseConnection::streamChanged, &c);
    pa_stream_set_write_callback(c.stream, &detail::PulseConnection::writeRequested, &c);
    pa_stream_set_underflow_callback(c.stream, &detail::PulseConnection::underflowed, &c);

    pa_buffer_attr requested;
    requested.maxlength = std::uint32_t(-1);
    // With the default 0.06 s at 24,000 Hz, mono, this is 1,440 frames or 5,760 bytes; the 0.01 s
    // request below is 240 frames or 960 bytes.
    requested.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(m_buffering.targetSeconds * 1e6), &c.spec));
    requested.minreq = std::uint32_t(pa_usec_to_bytes(pa_usec_t(m_buffering.requestSeconds * 1e6), &c.spec));
    // After an underrun playback goes on as soon as one request's worth is back, not a whole buffer.
    requested.prebuf = requested.minreq;
    requested.fragsize = std::uint32_t(-1);
    // Has the server fit the sink's latency into the target; without the flag the target would
    // cover the stream's buffer alone and the total delay would be longer.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    QString error;
    if (pa_stream_connect_playback(c.stream, nullptr, &requested, flags, nullptr, nullptr) < 0) {
        error = QStringLiteral("The audio output device could not start (error %1).")
                    .arg(pa_context_errno(c.context));
    } else {
        // Ends on failure as well as on readiness; the branches below tell timeout, failure and
        // success apart.
        const bool answered = c.waitUntil(detail::connectTimeoutSeconds, [&] {
            const auto state = pa_stream_get_state(c.stream);
            return state == PA_STREAM_READY || detail::streamFinished(state);
        });
        if (!answered)
            error = QStringLiteral("The audio output device did not answer.");
        else if (pa_stream_get_state(c.stream) != PA_STREAM_READY)
            error = QStringLiteral("The audio output device could not start (error %1).")
                        .arg(pa_context_errno(c.context));
    }
    if (!error.isEmpty()) {
        c.closeStream();
        pa_threaded_mainloop_unlock(c.loop);
        return fail(AudioError{error});
    }

    GrantedBuffer granted;
    if (const pa_buffer_attr* attr = pa_stream_get_buffer_attr(c.stream)) {
        granted.targetSeconds = bytesToSeconds(attr->tlength, c.spec);
        granted.requestSeconds = bytesToSeconds(attr->minreq, c.spec);
        granted.prebufferSeconds = bytesToSeconds(attr->prebuf, c.spec);
        granted.maximumSeconds = bytesToSeconds(attr->maxlength, c.spec);
    }
    // Scales with what was granted, as a larger buffer may be refilled less often: 60 ms leaves
    // the default 0.3 s, while 200 ms raises the limit to 1 s.
    granted.stallSeconds = std::max(m_buffering.stallSeconds, 5 * granted.targetSeconds);
    // Set going only now, so the time spent connecting does not count towards startSeconds.
    c.watch.start(detail::monotonicSeconds(), granted.stallSeconds, m_buffering.startSeconds);
    const char* device = pa_stream_get_device_name(c.stream);
    m_description = QStringLiteral("%1, sink %2, %3 Hz, %4 channel(s), buffer %5 ms granted (%6 ms asked), "
                                   "requests of %7 ms")
                        .arg(c.serverName.isEmpty() ? QStringLiteral("sound server") : c.serverName,
                             QString::fromUtf8(device ? device : "default"))
                        .arg(c.spec.rate)
                        .arg(c.spec.channels)
                        .arg(granted.targetSeconds * 1000, 0, 'f', 1)
                        .arg(m_buffering.targetSeconds * 1000, 0, 'f', 1)
                        .arg(granted.requestSeconds * 1000, 0, 'f', 1);
    m_granted = granted;
    pa_threaded_mainloop_unlock(c.loop);
    return Unit{};
}

// Waits for the lock, and so for a callback in progress, before closing. May be called repeatedly
// or without a start.
void AudioOutputPulse::stop()
{
    if (!m_pulse)
        return;
    pa_threaded_mainloop_lock(m_pulse->loop);
    m_pulse->closeStream();
    // Read under the lock but acted on after the unlock, because the connection's destructor takes
    // the lock itself and joins the loop's thread.
    const bool ready = m_pulse->isReady();
    pa_threaded_mainloop_unlock(m_pulse->loop);
    // A server that went away is connected to afresh at the next start.
    if (!ready)
        m_pulse.reset();
}

QString AudioOutputPulse::description() const
{
    return m_description.isEmpty() ? QStringLiteral("sound server") : m_description;
}

std::optional<std::uint64_t> AudioOutputPulse::playedFrames() const
{
    if (!m_pulse)
        return std::nullopt;
    // Needs no lock, but m_pulse itself is unguarded, so this belongs on the thread that calls
    // start and stop.
    const std::int64_t played = m_pulse->playedFrames.load();
    if (played < 0)
        return std::nullopt;
    return std::uint64_t(played);
}

int AudioOutputPulse::underflows() const
{
    return m_pulse ? m_pulse->underflows.load() : 0;
}

std::optional<AudioOutputPulse::GrantedBuffer> AudioOutputPulse::grantedBuffer() const
{
    // Keeps the values of the last successful start, even after stop or a later start that failed.
    return m_granted;
}

bool AudioOutputPulse::serverAnswers(double timeoutSeconds)
{
    // Opens a full connection without a stream and closes it again on return, so the call blocks
    // meanwhile.
    detail::PulseConnection probe;
    return probe.open(timeoutSeconds);
}

} // namespace vz
