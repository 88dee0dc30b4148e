#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"

#include "platform/preferences/PreferenceStore.h"

#include <utility>

namespace vz {

SpeechNormalizationSetting::SpeechNormalizationSetting(std::shared_ptr<PreferenceStore> store,
                                                       QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_enabled(m_store->boolValue(preferenceKey).value_or(true))
{
}

void SpeechNormalizationSetting::setEnabled(bool enabled)
{
    m_store->setBool(preferenceKey, enabled);
    if (std::exchange(m_enabled, enabled) != enabled)
        emit enabledChanged(enabled);
}

} // namespace vz
