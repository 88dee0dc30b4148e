#pragma once
// The voice preview browser's state object and the saved-voice registries as the state loads them at
// construction. The browser holds what the voice selection reads and writes of it (the browsed engine,
// the language filter, the spoken names, per-engine preview availability, the status line and the
// per-voice failures, the search text and the rating menu) and the preview queue.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "Vevozozu/engine-assets/RegistryLoadIssue.h"
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"
#include "Vevozozu/voices/catalog/VoiceLanguage.h"
#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vz {

using PreviewAvailabilityByBackendID = QHash<QString, UnifiedVoicePickerPreviewAvailability>;
using VoicePreviewFailedMessages = QHash<QString, QString>; // by engine-and-voice key

class VoicePreviewBrowserState : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, isPresented, setIsPresented)
    VZ_OBSERVABLE(std::optional<QString>, browsedBackendID, setBrowsedBackendID)
    VZ_OBSERVABLE(QString, searchText, setSearchText)
    VZ_OBSERVABLE(VoicePreviewRatingFilter, ratingFilter, setRatingFilter)
    VZ_OBSERVABLE(LanguageCodeSet, languageSelection, setLanguageSelection)
    VZ_OBSERVABLE(SpokenNameOverrides, spokenNameOverrides, setSpokenNameOverrides)
    VZ_OBSERVABLE(PreviewAvailabilityByBackendID, previewAvailabilityByBackendID,
                  setPreviewAvailabilityByBackendID)
    VZ_OBSERVABLE(std::optional<QString>, activeVoiceID, setActiveVoiceID)
    VZ_OBSERVABLE(std::optional<QString>, generatingVoiceID, setGeneratingVoiceID)
    VZ_OBSERVABLE(std::optional<QString>, pendingVoiceID, setPendingVoiceID)
    VZ_OBSERVABLE(QString, status, setStatus)
    VZ_OBSERVABLE(VoicePreviewFailedMessages, failedMessages, setFailedMessages)

public:
    static inline const QString defaultStatus =
        QStringLiteral("Press play to hear a voice. Clips replay instantly after first generation.");

    VoicePreviewBrowserState(LanguageCodeSet languageSelection, SpokenNameOverrides spokenNameOverrides,
                             QObject* parent = nullptr)
        : QObject(parent)
    {
        m_languageSelection.initialize(std::move(languageSelection));
        m_spokenNameOverrides.initialize(std::move(spokenNameOverrides));
        m_ratingFilter.initialize(VoicePreviewRatingFilter::starredFirst);
        m_status.initialize(defaultStatus);
    }

    // The preview queue: one generation at a time and at most one voice waiting for it (a newer
    // request replaces the waiting one). Bookkeeping that no view observes.
    bool isGenerationRunning = false;
    std::optional<BackendVoiceOption> pendingVoice;
    bool pendingForceRegenerate = false;
};

struct VoiceRegistrySnapshot {
    QList<ChatterboxClonedVoice> chatterboxClonedVoices;
    QList<PocketCustomVoice> pocketCustomVoices;
    std::optional<RegistryLoadIssue> pocketVoiceLoadIssue;
};

} // namespace vz
