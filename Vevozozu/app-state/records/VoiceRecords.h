#pragma once
// The voice preview browser's state object and the saved-voice registries as the state loads them at
// construction. The browser's fields arrive with the voice preview browser.

#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "Vevozozu/engine-assets/RegistryLoadIssue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vz {

class VoicePreviewBrowserState : public QObject {
    Q_OBJECT
public:
    explicit VoicePreviewBrowserState(QString backendID, QObject* parent = nullptr)
        : QObject(parent), m_backendID(std::move(backendID))
    {
    }
    const QString& backendID() const { return m_backendID; }

private:
    QString m_backendID;
};

struct VoiceRegistrySnapshot {
    QList<ChatterboxClonedVoice> chatterboxClonedVoices;
    QList<PocketCustomVoice> pocketCustomVoices;
    std::optional<RegistryLoadIssue> pocketVoiceLoadIssue;
};

} // namespace vz
