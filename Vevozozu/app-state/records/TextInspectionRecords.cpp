#include "Vevozozu/app-state/records/TextInspectionRecords.h"

namespace vz {

std::optional<qint64> TextInspectionChunkSpan::chunkTextLocation(qint64 displayedLocation) const
{
    if (displayedLocation < range.location || displayedLocation >= range.upperBound())
        return std::nullopt;
    const qint64 offset = displayedLocation - range.location;
    if (!playbackTextProjection)
        return text.size() == range.length ? std::optional(offset) : std::nullopt;
    const SynthesisTextProjection& projection = *playbackTextProjection;
    if (projection.sourceText().size() != range.length || projection.outputText() != text)
        return std::nullopt;
    const auto output = projection.outputRange({offset, 1});
    return output ? std::optional(output->location) : std::nullopt;
}

std::optional<UTF16TextRange>
TextInspectionChunkSpan::displayedRange(const UTF16TextRange& chunkTextRange) const
{
    qint64 n = 0;
    UTF16TextRange shown = chunkTextRange;
    if (!playbackTextProjection) {
        n = range.length;
        if (text.size() != n)
            return std::nullopt;
    } else {
        const SynthesisTextProjection& projection = *playbackTextProjection;
        n = projection.sourceText().size();
        if (n != range.length || projection.outputText() != text)
            return std::nullopt;
        const auto source = projection.sourceRange(chunkTextRange);
        if (!source)
            return std::nullopt;
        shown = *source;
    }
    if (shown.location < 0 || shown.upperBound() > n)
        return std::nullopt;
    return UTF16TextRange{range.location + shown.location, shown.length};
}

QString TextInspectionPanelSnapshot::id() const
{
    return rawValue(source) + u'-' + ownerID.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vz
