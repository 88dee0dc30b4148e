#include "platform/preferences/InMemoryPreferenceStore.h"

namespace vz {

std::optional<PreferenceValue> InMemoryPreferenceStore::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void InMemoryPreferenceStore::setValue(const QString& key, const PreferenceValue& value)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(key);
        if (it != m_values.end() && *it == value)
            return;
        m_values.insert(key, value);
    }
    emit valueChanged(key);
}

void InMemoryPreferenceStore::remove(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_values.remove(key) == 0)
            return;
    }
    emit valueChanged(key);
}

QStringList InMemoryPreferenceStore::keys() const
{
    std::lock_guard lock(m_mutex);
    return m_values.keys();
}

} // namespace vz
