#pragma once
// The status lines that operations all over the application write and the popover and settings show,
// the Read URL sheet's state, a request to open the settings at a section, and the shell's ways to the
// settings and to Welcome & Setup.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/SettingsRecords.h"

#include <functional>
#include <optional>

namespace vz {

class StatusTexts : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QString, captureStatus, setCaptureStatus)
    VZ_OBSERVABLE(ReadURLFeedback, readURLFeedback, setReadURLFeedback)
    VZ_OBSERVABLE(QString, playbackStatus, setPlaybackStatus)
    VZ_OBSERVABLE(QString, interactionStatus, setInteractionStatus)
    VZ_OBSERVABLE(QString, readNowSessionSummary, setReadNowSessionSummary)
    VZ_OBSERVABLE(std::optional<SettingsSection>, requestedSettingsSection, setRequestedSettingsSection)

public:
    explicit StatusTexts(QObject* parent = nullptr);

    static const QString initialCaptureStatus;
    static const QString initialPlaybackStatus; // names the product
    static const QString initialInteractionStatus;
    static const QString initialReadNowSessionSummary;
};

} // namespace vz
