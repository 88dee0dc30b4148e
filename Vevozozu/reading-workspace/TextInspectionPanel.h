#pragma once
// The comparison of a read's captured text with the text it was spoken from: the two side by side with
// what preparation changed marked in each, the playing passage and word over the final text, a click on
// a passage playing from there, and the lines between the reads of a long text. The token diff runs once
// per shown read (its budget keeps it cheap; past it both texts show unmarked with a note), never on a
// redraw. When nothing differs, or nothing was kept of the original, only the final text shows.

#include "Vevozozu/reading-workspace/HugeReadingLiveTextContent.h"
#include "Vevozozu/text-inspection/TextInspectionDiff.h"

#include <QColor>
#include <optional>

namespace vz {

class TextInspectionPanel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(vz::HugeReadingLiveTextContent* original READ original CONSTANT)
    Q_PROPERTY(vz::HugeReadingLiveTextContent* current READ current CONSTANT)
    Q_PROPERTY(bool textsDiffer READ textsDiffer NOTIFY changed)
    Q_PROPERTY(bool showsSummaryNote READ showsSummaryNote NOTIFY changed)
    Q_PROPERTY(QString summaryNote READ summaryNote CONSTANT)
    Q_PROPERTY(QString originalTitle READ originalTitle CONSTANT)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(int pointSize READ pointSize NOTIFY changed)
    Q_PROPERTY(QColor originalHighlightColor READ originalHighlightColor WRITE setOriginalHighlightColor
                   NOTIFY changed)
    Q_PROPERTY(
        QColor currentHighlightColor READ currentHighlightColor WRITE setCurrentHighlightColor NOTIFY changed)

public:
    explicit TextInspectionPanel(HugeReadingLiveTextContent::Dependencies dependencies,
                                 QObject* parent = nullptr);

    HugeReadingLiveTextContent* original() const { return m_original; }
    HugeReadingLiveTextContent* current() const { return m_current; }
    const std::optional<TextInspectionDiffResult>& textDiff() const { return m_diff; }
    bool textsDiffer() const;
    bool showsSummaryNote() const;
    static QString summaryNote();
    static QString originalTitle() { return QStringLiteral("Original Captured Text"); }
    QString currentLabel() const;
    int pointSize() const { return m_current->pointSize(); }
    QColor originalHighlightColor() const { return m_originalColor; }
    void setOriginalHighlightColor(const QColor& color);
    QColor currentHighlightColor() const { return m_currentColor; }
    void setCurrentHighlightColor(const QColor& color);
    // How many times the texts were compared, for the tests of when the diff runs.
    int diffComputationCount() const { return m_diffCount; }

signals:
    void changed();

private:
    void requestMayHaveChanged();
    void applyHighlights();

    HugeReadingLiveTextContent* m_original;
    HugeReadingLiveTextContent* m_current;
    std::optional<std::pair<const void*, int>> m_seenRequest;
    // The texts last compared: a new request with the same texts keeps the diff.
    std::optional<std::pair<QString, QString>> m_compared;
    std::optional<TextInspectionDiffResult> m_diff;
    QColor m_originalColor;
    QColor m_currentColor;
    int m_diffCount = 0;
};

} // namespace vz
