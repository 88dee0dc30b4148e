#pragma once

#include "platform/preferences/PreferenceStore.h"

#include <QMap>
#include <mutex>

namespace vz {

// Preferences that live as long as the object: tests, and the fallback when no folder is writable.
class InMemoryPreferenceStore final : public PreferenceStore {
    Q_OBJECT
public:
    using PreferenceStore::PreferenceStore;

    std::optional<PreferenceValue> value(const QString& key) const override;
    void setValue(const QString& key, const PreferenceValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

private:
    mutable std::mutex m_mutex;
    QMap<QString, PreferenceValue> m_values;
};

} // namespace vz
