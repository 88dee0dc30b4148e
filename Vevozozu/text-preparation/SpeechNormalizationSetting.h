#pragma once
// Whether speech normalisation rewrites numbers and symbols before synthesis, owned here once: the stored
// switch (on when absent or of another type) and its change. Read start and the speech text pipeline
// read it; the state only mirrors it for its views. Main thread only.

#include <QObject>
#include <QString>
#include <memory>

namespace vz {

class PreferenceStore;

class SpeechNormalizationSetting final : public QObject {
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("speechTextNormalizationEnabled");

    explicit SpeechNormalizationSetting(std::shared_ptr<PreferenceStore> store, QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    // Stores the switch; the change signal follows when it differs.
    void setEnabled(bool enabled);

signals:
    void enabledChanged(bool enabled);

private:
    std::shared_ptr<PreferenceStore> m_store;
    bool m_enabled;
};

} // namespace vz
