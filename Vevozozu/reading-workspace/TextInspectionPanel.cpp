/*
 * Keeps two text contents, the captured original and the final text, marked with what differs
 * between them. Each change of the final content leads to requestMayHaveChanged, which compares
 * the texts again only when they are not the pair compared last, then hands the ranges to both
 * contents and emits changed. A new highlight colour takes the shorter path: it reapplies the
 * stored diff without computing it.
 */
#include "Vevozozu/reading-workspace/TextInspectionPanel.h"

namespace vz {

namespace {

QList<UTF16TextRange> rangesOf(const QList<TextInspectionDiffHighlightRange>& highlights)
{
    QList<UTF16TextRange> ranges;
    ranges.reserve(highlights.size());
    for (const TextInspectionDiffHighlightRange& highlight : highlights)
        ranges.append(highlight.range);
    return ranges;
}

} // namespace

// Members initialise in declaration order, m_original first, so it copies the dependencies before
// m_current moves them away. Swapping the two declarations would hand m_original a moved-from
// value.
TextInspectionPanel::TextInspectionPanel(HugeReadingLiveTextContent::Dependencies dependencies,
                                         QObject* parent)
    : QObject(parent), m_original(new HugeReadingLiveTextContent(
                           dependencies, HugeReadingLiveTextContent::Role::comparisonOriginal, this)),
      m_current(new HugeReadingLiveTextContent(std::move(dependencies),
                                               HugeReadingLiveTextContent::Role::comparisonFinal, this))
{
    connect(m_current, &HugeReadingLiveTextContent::contentChanged, this,
            &TextInspectionPanel::requestMayHaveChanged);
    // The signal reports only later changes, so this call picks up a request already present.
    // m_seenRequest is still empty, so the early return cannot skip it.
    requestMayHaveChanged();
}

void TextInspectionPanel::requestMayHaveChanged()
{
    const TextInspectionPanelRequestHandle& request = m_current->request();
    // Most refreshes are the playing word moving: same request, same size.
    if (m_seenRequest && request.get() == m_seenRequest->first && pointSize() == m_seenRequest->second)
        return;
    // The request pointer serves only as an identity to compare and is never dereferenced, so it
    // keeps nothing alive.
    m_seenRequest = std::pair{request.get(), pointSize()};
    std::optional<std::pair<QString, QString>> texts;
    if (request && request->snapshot.originalText)
        texts = std::pair{*request->snapshot.originalText, request->snapshot.currentText};
    // Two empty optionals compare equal, so going from one read without an original to another
    // also stops here.
    if (texts == m_compared) {
        emit changed(); // the label or the size may have moved
        return;
    }
    m_compared = std::move(texts);
    // Dropped before the check, so a read without an original leaves no ranges from the previous
    // one.
    m_diff.reset();
    if (m_compared) {
        m_diff = TextInspectionDiffResult::compute(m_compared->first, m_compared->second);
        ++m_diffCount;
    }
    applyHighlights();
    emit changed();
}

bool TextInspectionPanel::textsDiffer() const
{
    // A summary counts as a difference even with both range lists empty.
    return m_diff && (m_diff->detail == TextInspectionDiffResult::Detail::summary ||
                      !m_diff->originalRanges.isEmpty() || !m_diff->currentRanges.isEmpty());
}

bool TextInspectionPanel::showsSummaryNote() const
{
    return m_diff && m_diff->detail == TextInspectionDiffResult::Detail::summary;
}

QString TextInspectionPanel::summaryNote()
{
    return QStringLiteral("Large formatting changes are shown side by side without inline highlights so "
                          "comparison stays responsive.");
}

QString TextInspectionPanel::currentLabel() const
{
    const TextInspectionPanelRequestHandle& request = m_current->request();
    return request ? request->snapshot.currentLabel : QString();
}

void TextInspectionPanel::setOriginalHighlightColor(const QColor& color)
{
    if (color == m_originalColor)
        return;
    m_originalColor = color;
    applyHighlights();
    emit changed();
}

void TextInspectionPanel::setCurrentHighlightColor(const QColor& color)
{
    if (color == m_currentColor)
        return;
    m_currentColor = color;
    applyHighlights();
    emit changed();
}

void TextInspectionPanel::applyHighlights()
{
    // Equal texts and a missing original mark nothing: the final text shows alone.
    const bool differs = textsDiffer();
    // rangesOf runs only when differs is true, which implies m_diff holds a value.
    m_original->setDiffHighlights(differs ? rangesOf(m_diff->originalRanges) : QList<UTF16TextRange>{},
                                  m_originalColor);
    m_current->setDiffHighlights(differs ? rangesOf(m_diff->currentRanges) : QList<UTF16TextRange>{},
                                 differs ? m_currentColor : QColor());
}

} // namespace vz
