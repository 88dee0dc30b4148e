#include "Vevozozu/app-state/records/TextInspectionRecords.h"

namespace vz {

TextInspectionChunkProjection::TextInspectionChunkProjection(QString sourceText, QString outputText)
    : m_texts(std::make_shared<Texts>(Texts{std::move(sourceText), std::move(outputText), std::nullopt}))
{
}

const SynthesisTextProjection* TextInspectionChunkProjection::projection() const
{
    if (!m_texts->made)
        m_texts->made = SynthesisTextProjection::aligningWhitespace(m_texts->source, m_texts->output);
    return *m_texts->made ? &**m_texts->made : nullptr;
}

namespace {

// The span's projection when it has one that can be made.
const SynthesisTextProjection* projectionOf(const TextInspectionChunkSpan& span)
{
    return span.playbackTextProjection ? span.playbackTextProjection->projection() : nullptr;
}

} // namespace

std::optional<qint64> TextInspectionChunkSpan::chunkTextLocation(qint64 displayedLocation) const
{
    if (displayedLocation < range.location || displayedLocation >= range.upperBound())
        return std::nullopt;
    const qint64 offset = displayedLocation - range.location;
    const SynthesisTextProjection* projection = projectionOf(*this);
    if (!projection)
        return text.size() == range.length ? std::optional(offset) : std::nullopt;
    if (projection->sourceText().size() != range.length || projection->outputText() != text)
        return std::nullopt;
    const auto output = projection->outputRange({offset, 1});
    return output ? std::optional(output->location) : std::nullopt;
}

std::optional<UTF16TextRange>
TextInspectionChunkSpan::displayedRange(const UTF16TextRange& chunkTextRange) const
{
    qint64 n = 0;
    UTF16TextRange shown = chunkTextRange;
    const SynthesisTextProjection* projection = projectionOf(*this);
    if (!projection) {
        n = range.length;
        if (text.size() != n)
            return std::nullopt;
    } else {
        n = projection->sourceText().size();
        if (n != range.length || projection->outputText() != text)
            return std::nullopt;
        const auto source = projection->sourceRange(chunkTextRange);
        if (!source)
            return std::nullopt;
        shown = *source;
    }
    if (shown.location < 0 || shown.upperBound() > n)
        return std::nullopt;
    return UTF16TextRange{range.location + shown.location, shown.length};
}

const QSet<TextInspectionChunkID>& TextInspectionPanelRequest::chunkSpanIDs() const
{
    if (!m_chunkSpanIDs) {
        QSet<TextInspectionChunkID> ids;
        ids.reserve(chunkSpans.size());
        for (const TextInspectionChunkSpan& span : chunkSpans)
            ids.insert(span.id());
        m_chunkSpanIDs = std::move(ids);
    }
    return *m_chunkSpanIDs;
}

QString TextInspectionPanelSnapshot::id() const
{
    return rawValue(source) + u'-' + ownerID.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vz
