#pragma once
// One engine card of the picker's "Speech Engine" column: whether it is browsed, whether its voices can
// be previewed, its three gauges (ease, memory, quality; each scored 1 to 3, more is better) and its
// texts for assistive technology and help. Pure values over the state's answers.

#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

struct UnifiedVoicePickerGauge {
    QString systemImage;
    QString title;
    QString valueText;
    int score = 1;
    bool operator==(const UnifiedVoicePickerGauge&) const = default;
};

struct UnifiedVoicePickerEngineRow {
    QString backendID;
    QString title;
    bool isSelected = false;
    // "Setup required" or "Preview unavailable"; nothing when previews are available.
    std::optional<QString> availabilityText;
    bool isDimmed = false;                 // a paused read cannot switch to it now
    QList<UnifiedVoicePickerGauge> gauges; // none without picker facts
    QString accessibilityLabel;
    QString accessibilityHint;
    QString help;

    static UnifiedVoicePickerEngineRow make(const BackendDefinition& backend,
                                            const std::optional<UnifiedVoicePickerMetadata>& metadata,
                                            bool isSelected,
                                            UnifiedVoicePickerPreviewAvailability availability,
                                            bool isPausedConfigurationSelectionAvailable);
};

} // namespace vz
