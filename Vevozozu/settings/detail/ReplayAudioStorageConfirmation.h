#pragma once
// The question the settings window asks before a lower replay-audio limit deletes saved audio. It is
// shown exactly while the state holds a pending policy; Cancel and any other dismissal drop the pending
// policy, the destructive button applies it (which trims the saved audio at once).

#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>

namespace vz {

class ReplayAudioStorageConfirmation final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString destructiveButtonTitle READ destructiveButtonTitle NOTIFY changed)
public:
    explicit ReplayAudioStorageConfirmation(SpeechStorageSettings::ReplayAudioStorage storage,
                                            QObject* parent = nullptr);

    bool isPresented() const;
    QString title() const;
    // Empty while nothing is pending.
    QString message() const;
    QString destructiveButtonTitle() const;

    Q_INVOKABLE void confirm();
    // Cancel, Escape and every other way the alert goes away.
    Q_INVOKABLE void cancel();

private:
    bool pendingIsDisabled() const;

    SpeechStorageSettings::ReplayAudioStorage m_storage;
    // The window may outlive the state at shutdown; the question then touches nothing.
    QPointer<ReplayCache> m_cache;
};

} // namespace vz
