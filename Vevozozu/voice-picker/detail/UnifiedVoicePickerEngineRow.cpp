/*
 * Turns an engine's definition, its optional picker facts and the answers about its state into the
 * finished values of one card. make() fills the plain fields first, then the gauges through three
 * helpers that map a level to a wording and a score, and then joins the filled fields into the
 * spoken label. Nothing is kept between calls, so a changed answer needs a newly made row.
 */
#include "Vevozozu/voice-picker/detail/UnifiedVoicePickerEngineRow.h"

#include <QStringList>

namespace vz {

namespace {

// The score runs against the need: low power gives 3, moderate gives 2. The demanding case sets no
// score because g starts at 1; a value outside the enumeration would keep that 1 with an empty
// text.
UnifiedVoicePickerGauge easeGauge(UnifiedVoicePickerEase ease)
{
    UnifiedVoicePickerGauge g{QStringLiteral("desktopcomputer"), QStringLiteral("Easy to run"), {}, 1};
    switch (ease) {
    case UnifiedVoicePickerEase::easy:
        g.valueText = QStringLiteral("Low processing power needed");
        g.score = 3;
        break;
    case UnifiedVoicePickerEase::moderate:
        g.valueText = QStringLiteral("Moderate processing power needed");
        g.score = 2;
        break;
    case UnifiedVoicePickerEase::demanding:
        g.valueText = QStringLiteral("Higher processing power needed");
        break;
    }
    return g;
}

UnifiedVoicePickerGauge memoryGauge(UnifiedVoicePickerMemory memory)
{
    UnifiedVoicePickerGauge g{QStringLiteral("memorychip"), QStringLiteral("Memory friendly"), {}, 1};
    switch (memory) {
    case UnifiedVoicePickerMemory::low:
        g.valueText = QStringLiteral("Low memory use");
        g.score = 3;
        break;
    case UnifiedVoicePickerMemory::medium:
        g.valueText = QStringLiteral("Moderate memory use");
        g.score = 2;
        break;
    case UnifiedVoicePickerMemory::high:
        g.valueText = QStringLiteral("Higher memory use");
        break;
    }
    return g;
}

// Here the score rises with the level: good keeps the starting 1, better gets 2, best gets 3.
UnifiedVoicePickerGauge qualityGauge(UnifiedVoicePickerQuality quality)
{
    UnifiedVoicePickerGauge g{QStringLiteral("waveform"), QStringLiteral("Sound quality"), {}, 1};
    switch (quality) {
    case UnifiedVoicePickerQuality::good:
        g.valueText = QStringLiteral("Good sound quality");
        break;
    case UnifiedVoicePickerQuality::better:
        g.valueText = QStringLiteral("Better sound quality");
        g.score = 2;
        break;
    case UnifiedVoicePickerQuality::best:
        g.valueText = QStringLiteral("Best sound quality");
        g.score = 3;
        break;
    }
    return g;
}

} // namespace

UnifiedVoicePickerEngineRow
UnifiedVoicePickerEngineRow::make(const BackendDefinition& backend,
                                  const std::optional<UnifiedVoicePickerMetadata>& metadata, bool isSelected,
                                  UnifiedVoicePickerPreviewAvailability availability,
                                  bool isPausedConfigurationSelectionAvailable)
{
    UnifiedVoicePickerEngineRow row;
    row.backendID = backend.id;
    row.title = backend.displayName;
    row.isSelected = isSelected;
    // Dimming and the availability text come from separate arguments, so a row can be dimmed
    // without a text, or say "Setup required" without being dimmed.
    row.isDimmed = !isPausedConfigurationSelectionAvailable;
    if (availability == UnifiedVoicePickerPreviewAvailability::setupRequired)
        row.availabilityText = QStringLiteral("Setup required");
    else if (availability == UnifiedVoicePickerPreviewAvailability::unsupported)
        row.availabilityText = QStringLiteral("Preview unavailable");
    if (metadata)
        row.gauges = {easeGauge(metadata->ease), memoryGauge(metadata->memory),
                      qualityGauge(metadata->quality)};

    QStringList parts{backend.displayName};
    if (row.availabilityText)
        parts.append(*row.availabilityText);
    // With low memory use this part reads "Memory friendly: Low memory use, 3 of 3". Without
    // picker facts the loop adds nothing, and the label is the name plus the availability text if
    // there is one.
    for (const UnifiedVoicePickerGauge& gauge : std::as_const(row.gauges))
        parts.append(QStringLiteral("%1: %2, %3 of 3").arg(gauge.title, gauge.valueText).arg(gauge.score));
    row.accessibilityLabel = parts.join(QStringLiteral(". "));
    const QString browse = QStringLiteral("Browse voices available for ") + backend.displayName;
    row.accessibilityHint =
        isPausedConfigurationSelectionAvailable
            ? browse
            : QStringLiteral("Setup is required before this engine can replace the paused read.");
    row.help = isPausedConfigurationSelectionAvailable
                   ? browse
                   : QStringLiteral("Set up ") + backend.displayName +
                         QStringLiteral(" before switching the paused read.");
    return row;
}

} // namespace vz
