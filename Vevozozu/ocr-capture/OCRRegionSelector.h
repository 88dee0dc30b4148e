#pragma once
// The region selection of OCR Capture and book reading: one frameless, translucent panel above every other
// window on each screen, the instruction on the screen under the pointer, a crosshair, Escape to cancel.
// Exactly one of the caller's handlers runs, unless a new selection replaces this one first.
// Where the desktop cannot show through a translucent window (no compositing manager), each panel shows a
// still image of its screen taken just before the panels appear, and dims it in its own drawing; the
// selection's geometry is the same either way, and the region is read from the still it was selected on:
// the windows below repaint only some time after the panels have gone, and a grab at once may find what
// the panels left on the screen. The same holds before the panels: a window of ours hidden just now (the
// popover the selection was started from) stays on such a screen until the windows below have repainted,
// so the stills are taken again, a moment apart, until two rounds agree.

#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "platform/async/Executor.h"

#include <QHash>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickView;
class QScreen;

namespace vz {

class OCRSelectionOverlayModel;
class ScreenCapturer;

// Where the panels' still images come from, and when they are wanted. Any capturer will do: the X11 grab,
// or a portal's picture of the whole desktop. A capturer whose every capture pictures the whole desktop (and
// may ask the user) is asked once, before the panels appear, and always: the region is then read from that
// picture, the one the user selected on, and a refused picture cancels the selection.
struct OCRSelectionStills {
    ScreenCapturer* capturer = nullptr; // none: the panels always lie over the live desktop
    std::function<bool()> wanted;       // asked as each selection begins
};

// The picture a selected region is to be read from, with the screen area it shows.
struct OCRSelectedStill {
    QImage image;
    QRectF screenGeometry;
};

class OCRRegionSelector {
public:
    // Between two rounds of stills, and the most rounds taken before the last one is used as it is.
    static constexpr double stillSettleSeconds = 0.05;
    static constexpr int maximumStillRounds = 10;
    // Before the one picture of the whole desktop that a portal takes.
    static constexpr double desktopPictureDelaySeconds = 0.25;

    struct Panel {
        QPointer<QQuickView> window;
        QPointer<OCRSelectionOverlayModel> model;
    };

    OCRRegionSelector(QQmlEngine& engine, Executor& executor, OCRSelectionStills stills = {});
    ~OCRRegionSelector();

    void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                      std::function<void()> onCancel);
    // Ends the running selection without calling a handler.
    void dismissSelectionPanels();
    // Ends the running selection, then calls the caller's onCancel.
    void cancelSelection();

    const std::vector<Panel>& panels() const { return m_panels; }
    bool hasPushedSelectionCursor() const { return m_hasPushedSelectionCursor; }
    // The stills are being taken: the panels come once the last one is in.
    bool isTakingStills() const { return m_takingStills; }
    // The still the last region was selected on, where its panel lay over one (see above), once.
    std::optional<OCRSelectedStill> takeSelectedStill(quint32 displayID);

private:
    // stills: none for panels over the live desktop.
    void showPanels(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                    const QHash<QScreen*, QImage>* stills);
    bool readsRegionsFromStills() const;
    static void afterDisplayDelay(double seconds, std::function<void()> then);
    struct TakingStills {
        OCRSelectionPrompt prompt;
        std::function<void(OCRSelectionRegion)> onSelect;
        QHash<QScreen*, QImage> stills, previous;
        qsizetype waiting = 0;
        int round = 0;
    };
    // One picture of each screen; the panels come once a round agrees with the one before it.
    void takeScreenStills(std::shared_ptr<TakingStills> taking);
    // One picture of the whole desktop, cut into the screens' stills.
    void takeDesktopStill(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect);

    QQmlEngine& m_engine;
    Executor& m_executor;
    OCRSelectionStills m_stills;
    std::vector<Panel> m_panels;
    // Counts selections ended or replaced, so that stills arriving for one of them are dropped.
    quint64 m_generation = 0;
    bool m_takingStills = false;
    // Closed panels waiting for the event loop to delete them; gone at the latest with the selector, which
    // must not leave windows of its engine behind.
    std::vector<QPointer<QQuickView>> m_closing;
    std::function<void()> m_selectionCancellation;
    bool m_hasPushedSelectionCursor = false;
    QHash<quint32, OCRSelectedStill> m_shownStills;
    std::optional<std::pair<quint32, OCRSelectedStill>> m_selectedStill;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vz
