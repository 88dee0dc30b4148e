#include "Vevozozu/chunking/PauseResumeFadeSettings.h"

#include "Vevozozu/chunking/PauseResumeFade.h"

#include <algorithm>
#include <utility>

namespace vz {

PauseResumeFadeSettings::PauseResumeFadeSettings(std::shared_ptr<PreferenceStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)),
      m_milliseconds(pauseResumeFadeOutDurationMilliseconds(*m_store))
{
}

std::uint64_t PauseResumeFadeSettings::nanoseconds() const
{
    return std::max<std::uint64_t>(1, pauseResumeFadeOutDurationNanoseconds(m_milliseconds));
}

double PauseResumeFadeSettings::setMilliseconds(double wish)
{
    const double milliseconds = boundedPauseResumeFadeOutMilliseconds(wish);
    m_store->setDouble(pauseResumeFadeOutDurationMillisecondsKey, milliseconds);
    const double previous = std::exchange(m_milliseconds, milliseconds);
    if (previous != milliseconds)
        emit millisecondsChanged(previous, milliseconds);
    return milliseconds;
}

} // namespace vz
