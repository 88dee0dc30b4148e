#pragma once
// Recognised lines of a book page and their plain geometric reading order: rows from the top of the
// page down, each row left to right. Boxes are normalised to the image, origin at the bottom left, so
// a line's box spans y from boundingBox.y() (its bottom) to boundingBox.y() + height (its top).

#include <QRectF>
#include <QString>

#include <vector>

namespace vz {

struct ExperimentalBookOCRLine {
    QString text;
    QRectF boundingBox;
    int sourceIndex = 0; // position in the recogniser's result list; breaks every tie
    bool operator==(const ExperimentalBookOCRLine&) const = default;
};

// The lines in reading order, texts trimmed, blank lines dropped.
std::vector<ExperimentalBookOCRLine> orderedOCRLines(const std::vector<ExperimentalBookOCRLine>& lines);
// Their texts joined by line feeds; empty when no line has text.
QString orderedOCRLineTexts(const std::vector<ExperimentalBookOCRLine>& lines);

} // namespace vz
