#pragma once
// The side-panels control of the large reading view: the button that names the pane shown beside the
// reading text, and its small menu that shows a pane or hides it. Texts and rows come from one table; the
// menu itself opens through a presenter, since on this desktop it is a window of its own.

#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <optional>
#include <vector>

namespace vz {

inline constexpr HugeReadingSidePane hugeReadingSidePanes[] = {
    HugeReadingSidePane::playlist, HugeReadingSidePane::playbackStatistics, HugeReadingSidePane::experiments};

struct HugeReadingPanelsControlLabel {
    QString title;
    QString symbolName;
    QString accessibilityValue;
    bool operator==(const HugeReadingPanelsControlLabel&) const = default;
};
HugeReadingPanelsControlLabel hugeReadingPanelsControlLabel(std::optional<HugeReadingSidePane> selected);

struct HugeReadingPanelsMenuRow {
    QString title;
    QString symbolName;
    std::optional<HugeReadingSidePane> pane; // none: "Hide Panel"
    bool operator==(const HugeReadingPanelsMenuRow&) const = default;
};
// A row per pane, then "Hide Panel" while one is shown.
std::vector<HugeReadingPanelsMenuRow> hugeReadingPanelsMenuRows(std::optional<HugeReadingSidePane> selected);

inline constexpr QLatin1StringView hugeReadingPanelsHelp{
    "Show Playlist, Playback Statistics, or Experiments beside the reading text"};
inline constexpr QLatin1StringView hugeReadingPanelsAccessibilityLabel{"Vevu Rovave panels"};
QString hugeReadingPanelsButtonIdentifier();

class HugeReadingPanelsControlModel;

// Opens and closes the menu next to the control; anchor is in global top-left coordinates.
class HugeReadingPanelsPopoverPresenting {
public:
    virtual ~HugeReadingPanelsPopoverPresenting() = default;
    virtual void present(HugeReadingPanelsControlModel& control, const QRectF& anchor) = 0;
    virtual void dismiss() = 0;
};

class HugeReadingPanelsControlModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY changed)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY changed)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY changed)
    // "playlist", "playbackStatistics", "experiments", or empty while no pane shows.
    Q_PROPERTY(QString paneName READ paneName NOTIFY changed)
    // [{ title, symbolName }] in menu order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString help READ help CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)
    Q_PROPERTY(QString identifier READ identifier CONSTANT)

public:
    // popover may be null (previews): the control then only tracks its open state.
    HugeReadingPanelsControlModel(HugeReadingSession& session, HugeReadingPanelsPopoverPresenting* popover,
                                  QObject* parent = nullptr);

    HugeReadingSession& session() const { return *m_session; }
    QString title() const { return label().title; }
    QString symbolName() const { return label().symbolName; }
    QString accessibilityValue() const { return label().accessibilityValue; }
    bool isSelected() const;
    QString paneName() const;
    QVariantList rows() const;
    bool isPresented() const { return m_isPresented; }
    QString help() const { return hugeReadingPanelsHelp; }
    QString accessibilityLabel() const { return hugeReadingPanelsAccessibilityLabel; }
    QString identifier() const { return hugeReadingPanelsButtonIdentifier(); }

    // The button: opens the menu at anchor (global, top-left) or closes it.
    Q_INVOKABLE void toggle(const QRectF& anchor);
    // A menu row: shows its pane (or hides the pane shown), then closes the menu.
    Q_INVOKABLE void choose(int row);
    // The pane's own close control.
    Q_INVOKABLE void closePane();
    // The menu closed by itself (a click elsewhere, the player going away).
    Q_INVOKABLE void popoverClosed();

signals:
    void changed();
    void isPresentedChanged();

private:
    HugeReadingPanelsControlLabel label() const;
    void setPresented(bool presented);

    QPointer<HugeReadingSession> m_session;
    HugeReadingPanelsPopoverPresenting* m_popover;
    bool m_isPresented = false;
};

} // namespace vz
