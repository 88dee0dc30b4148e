#pragma once
// Decides from character boxes alone whether a book page is set in two columns, and where its columns,
// the full-width prelude above them and the suffix below them lie; then assembles the page text column
// by column, or falls back to the plain line order with a label that says why. Geometry is normalised
// to the page image with the origin at the bottom left (QRectF y = bottom edge, y + height = top edge).

#include "Vevozozu/book-reading/ExperimentalBookOCRLine.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vz {

class BookTwoColumnLayoutAnalyzer {
public:
    enum class FailureReason {
        noCharacterGeometry,
        noCentralGutter,
        narrowGutter,
        insufficientColumnText,
        insufficientSharedRows,
        additionalColumnSplit,
        edgeBodyNotFound,
        edgeRegionTooLarge,
        tooManyEdgeRows,
        crossingInsideBody,
        multipleBodyTransitions,
        unstableBodyGutter,
        ambiguousSegmentBoundary,
    };
    static QString rawValue(FailureReason reason);

    struct Layout {
        std::optional<QRectF> prelude;
        QRectF leftColumn;
        QRectF rightColumn;
        std::optional<QRectF> suffix;
        bool operator==(const Layout&) const = default;
    };

    struct Analysis {
        std::variant<FailureReason, Layout> value;
        static Analysis baseline(FailureReason reason) { return {reason}; }
        static Analysis twoColumn(Layout layout) { return {std::move(layout)}; }
        const Layout* layout() const { return std::get_if<Layout>(&value); }
        const FailureReason* failure() const { return std::get_if<FailureReason>(&value); }
        QString decision() const;
        bool operator==(const Analysis&) const = default;
    };

    struct OrderedTextResult {
        QString text;
        QString decision;
        int roiRequestCount = 0;
        bool operator==(const OrderedTextResult&) const = default;
    };

    // Recognises one column rectangle of the page image again, its lines in the plain order; nothing when
    // the recognition failed.
    using ColumnReader = std::function<std::optional<QString>(const QRectF& regionOfInterest)>;

    using Gutter = std::pair<double, double>; // [lower, upper] x

    static Analysis analyze(const std::vector<QRectF>& characterBoxes);
    // No analysis means the character detection failed.
    static OrderedTextResult orderedText(const std::vector<ExperimentalBookOCRLine>& lines,
                                         const std::optional<Analysis>& analysis,
                                         const ColumnReader& readColumn);

    // The widest box-free strip between two x bounds at a resolution of 1/1000 (the leftmost of equal ones).
    static std::optional<Gutter> widestEmptyInterval(const std::vector<QRectF>& boxes, double lower,
                                                     double upper);
    // At least 3 non-empty lines and 32 characters other than white space.
    static bool isUsableRegionText(const QString& text);
};

} // namespace vz
