#pragma once
// The picker's short name and three coarse facts per engine, and whether an engine's voices can be
// previewed now.

#include <QString>
#include <optional>

namespace vz {

enum class UnifiedVoicePickerEase { easy, moderate, demanding };
enum class UnifiedVoicePickerMemory { low, medium, high };
enum class UnifiedVoicePickerQuality { good, better, best };
enum class UnifiedVoicePickerPreviewAvailability { available, setupRequired, unsupported };

struct UnifiedVoicePickerMetadata {
    QString compactName;
    UnifiedVoicePickerEase ease = UnifiedVoicePickerEase::easy;
    UnifiedVoicePickerMemory memory = UnifiedVoicePickerMemory::low;
    UnifiedVoicePickerQuality quality = UnifiedVoicePickerQuality::good;
    bool operator==(const UnifiedVoicePickerMetadata&) const = default;

    // Nothing for an engine outside the catalogue or without a row in the facts table.
    static std::optional<UnifiedVoicePickerMetadata> metadata(const QString& backendID);
};

} // namespace vz
