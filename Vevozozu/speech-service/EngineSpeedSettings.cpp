/*
 * Holds one speed for each engine, reads both from the preference store at the start and writes
 * each change back. Stored values and new wishes pass through the same rule, so a speed outside
 * its range is not taken over from either.
 */
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"
#include "platform/preferences/PreferenceStore.h"

#include <cmath>

namespace vz {

EngineSpeedSettings::EngineSpeedSettings(std::shared_ptr<PreferenceStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{
    if (!m_store)
        return;
    const auto stored = [this](const QString& key) { return PreferenceNumbers::doubleValue(*m_store, key); };
    // Without a stored value the speed keeps its default of 1.0.
    if (m_store->contains(TindrelSpeechSettings::preferenceKey))
        m_kokoroSpeed = kokoroSpeedFor(stored(TindrelSpeechSettings::preferenceKey));
    if (m_store->contains(SupertonicSpeechSettings::preferenceKey))
        m_supertonicSpeed = supertonicSpeedFor(stored(SupertonicSpeechSettings::preferenceKey));
}

double EngineSpeedSettings::kokoroSpeedFor(double wish)
{
    // A corrupted value must not make the engine speak at an undefined rate.
    return std::isfinite(wish) ? kokoroRange.clamped(wish) : 1.0;
}

double EngineSpeedSettings::supertonicSpeedFor(double wish)
{
    // Unlike the Kokoro rule, only NaN is replaced here; an infinite wish goes to the clamping.
    return std::isnan(wish) ? supertonicRange.lowerBound : supertonicRange.clamped(wish);
}

double EngineSpeedSettings::setKokoroSpeed(double wish)
{
    const double speed = kokoroSpeedFor(wish);
    if (m_store)
        m_store->setDouble(TindrelSpeechSettings::preferenceKey, speed);
    // The member is set before the signal, so a slot that reads the speed back gets the new one. A
    // repeated wish is stored again but signals nothing.
    const double previous = m_kokoroSpeed;
    m_kokoroSpeed = speed;
    if (previous != speed)
        emit kokoroSpeedChanged(previous, speed);
    return speed;
}

double EngineSpeedSettings::setSupertonicSpeed(double wish)
{
    const double speed = supertonicSpeedFor(wish);
    if (m_store)
        m_store->setDouble(SupertonicSpeechSettings::preferenceKey, speed);
    const double previous = m_supertonicSpeed;
    m_supertonicSpeed = speed;
    if (previous != speed)
        emit supertonicSpeedChanged(previous, speed);
    return speed;
}

} // namespace vz
