#pragma once
// The thin lines between the reads of one long text (a Playlist shown as one text) and the width of the
// gutter in which each read's first line shows its Playlist position. Pure; the label widths come from
// the caller's font (the 10-point monospaced-digit system font in the views).

#include "Vevozozu/app-state/records/TextInspectionRecords.h"

#include <QList>
#include <functional>

namespace vz {

enum class TextInspectionItemSeparatorPlacement { start, end };

struct TextInspectionItemSeparatorBoundary {
    qint64 characterIndex = 0; // a read's first character (start), or the last read's last one (end)
    TextInspectionItemSeparatorPlacement placement = TextInspectionItemSeparatorPlacement::start;
    std::optional<qint64> playlistPosition; // shown with a start line
    bool operator==(const TextInspectionItemSeparatorBoundary&) const = default;
};

// None for one read or with lines off; an empty read gets no line.
QList<TextInspectionItemSeparatorBoundary>
textInspectionItemSeparatorBoundaries(const QList<TextInspectionItemSpan>& spans, bool linesEnabled);

// The width of a label in points.
using TextInspectionLabelWidth = std::function<double(const QString&)>;
// The widest start label ("00" without a position, "9999+" above 9999) rounded up, plus 12, at least 18.
double readingGutterWidth(const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                          const TextInspectionLabelWidth& labelWidth);
// The label a start line shows.
QString readingGutterLabel(const std::optional<qint64>& playlistPosition);

} // namespace vz
