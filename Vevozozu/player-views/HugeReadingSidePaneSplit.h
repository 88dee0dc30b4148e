#pragma once
// The large view's split between the reader and its side pane. The pane keeps the width the user last
// dragged it to (one value for every window and pane, kept across launches): it is never narrower than
// 720, and it takes from the reader's 380 only when the window cannot give both. The reader keeps 320
// whatever the window: in a narrower split (a tiling desktop's half screen) the pane narrows down to 300,
// and where even that does not fit beside the reader the pane is not shown until there is room. The
// width is written once per drag, when the drag ends having moved the pane by more than half a point;
// resizing the window or placing the divider in code never writes it.

#include <QObject>
#include <optional>

namespace vz {

class PreferenceStore;

namespace hugeReadingSidePane {
inline constexpr double minimumWidth = 720;
inline constexpr double readerKeptWidth = 380;
inline constexpr double readerMinimumWidth = 320;
inline constexpr double narrowestWidth = 300;
inline constexpr double dragThreshold = 0.5;
inline constexpr double dividerThickness = 1;
inline const QString widthKey = QStringLiteral("hugeReading.sidePaneWidth");
// Written by earlier versions; read once to seed the width.
inline const QString legacyWidthKey = QStringLiteral("hugeReading.historyPaneWidth");
} // namespace hugeReadingSidePane

// The stored side-pane width, at least 720 (720 without one). An older width is taken over once: stored
// under the current key, the old key left as it is.
double hugeReadingPaneWidthsPreference(PreferenceStore& defaults);
// The width the pane may have in a split `splitWidth` wide.
double clampedSidePaneWidth(double width, double splitWidth,
                            double dividerThickness = hugeReadingSidePane::dividerThickness);
// As clampedSidePaneWidth where the split leaves the reader its minimum beside the pane's 720; narrower,
// what is left beside the reader's minimum, and none when that is under 300.
std::optional<double> fittedSidePaneWidth(double width, double splitWidth,
                                          double dividerThickness = hugeReadingSidePane::dividerThickness);

// One split's divider, as the view lays it out and the user drags it. Positions are the divider's left
// edge from the split's left edge. A new split (the side pane opened again) applies the stored width
// afresh; switching panes keeps the split.
class HugeReadingSidePaneSplitController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double sidePaneWidth READ sidePaneWidth NOTIFY sidePaneWidthChanged)
    Q_PROPERTY(double dividerThickness READ dividerThickness CONSTANT)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    // Whether the split has room for the pane beside the reader's minimum.
    Q_PROPERTY(bool sidePaneFits READ sidePaneFits NOTIFY sidePaneFitsChanged)

public:
    // Without a store nothing is kept: the pane opens at 720.
    explicit HugeReadingSidePaneSplitController(PreferenceStore* defaults, QObject* parent = nullptr);

    double sidePaneWidth() const { return m_sidePaneWidth; }
    double dividerThickness() const { return hugeReadingSidePane::dividerThickness; }
    bool dragging() const { return m_dragWidth.has_value(); }
    bool sidePaneFits() const { return m_sidePaneFits; }
    std::optional<double> lastResolvedLayoutWidth() const { return m_lastResolvedLayoutWidth; }

    // The side pane area opened: the next layout places the divider from the stored width.
    Q_INVOKABLE void reset();
    // The split was laid out this wide.
    Q_INVOKABLE void layout(double splitWidth);
    // The position the divider may take when the user drags it towards `proposed`.
    Q_INVOKABLE double constrainedPosition(double proposed) const;
    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void dragTo(double proposedPosition);
    Q_INVOKABLE void endDrag();

signals:
    void sidePaneWidthChanged();
    void draggingChanged();
    void sidePaneFitsChanged();

private:
    void setSidePaneWidth(double width);
    void persistSidePaneWidth();

    PreferenceStore* m_defaults;
    double m_splitWidth = 0;
    double m_sidePaneWidth = hugeReadingSidePane::minimumWidth;
    bool m_sidePaneFits = true;
    std::optional<double> m_lastResolvedLayoutWidth;
    std::optional<double> m_dragWidth; // the pane's width when the drag began
};

} // namespace vz
