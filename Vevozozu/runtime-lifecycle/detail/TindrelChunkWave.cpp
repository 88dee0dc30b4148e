#include "Vevozozu/runtime-lifecycle/detail/TindrelChunkWave.h"

#include "platform/audio/AudioFile.h"
#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vz::TindrelChunkWave {

Result<QByteArray, QString> encode(const std::vector<float>& samples, double sampleRate)
{
    if (samples.size() > maximumSampleCount)
        return fail(tooManySamplesMessage);
    // The byte rate (twice the sample rate) must fit its 32-bit field too.
    if (!std::isfinite(sampleRate) || sampleRate <= 0 || sampleRate != std::floor(sampleRate) ||
        sampleRate > double(0xFFFFFFFFu / 2))
        return fail(invalidSampleRateMessage);
    auto bytes = encodeWav(samples, sampleRate, 1, WavSampleFormat::int16);
    if (!bytes)
        return fail(bytes.error().message);
    return std::move(bytes).value();
}

Status<QString> write(const QString& path, const std::vector<float>& samples, double sampleRate)
{
    auto bytes = encode(samples, sampleRate);
    if (!bytes)
        return fail(bytes.error());
    // Into the entry itself: any program of the user can put a link (to /dev/zero, say) or a FIFO where a
    // chunk goes, and the chunk synthesised again must become a file of its own.
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !writeFileEntryAtomically(path, *bytes, false, &error))
        return fail(error.isEmpty() ? QStringLiteral("The folder of %1 could not be created.").arg(path)
                                    : error);
    return Unit{};
}

} // namespace vz::TindrelChunkWave
