#pragma once
// The region selection of OCR Capture and book reading: one frameless, translucent panel above every other
// window on each screen, the instruction on the screen under the pointer, a crosshair, Escape to cancel.
// Exactly one of the caller's handlers runs, unless a new selection replaces this one first.

#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "platform/async/Executor.h"

#include <QPointer>

#include <functional>
#include <vector>

class QQmlEngine;
class QQuickView;
class QScreen;

namespace vz {

class OCRSelectionOverlayModel;

class OCRRegionSelector {
public:
    struct Panel {
        QPointer<QQuickView> window;
        QPointer<OCRSelectionOverlayModel> model;
    };

    OCRRegionSelector(QQmlEngine& engine, Executor& executor);
    ~OCRRegionSelector();

    void selectRegion(OCRSelectionPrompt prompt, std::function<void(OCRSelectionRegion)> onSelect,
                      std::function<void()> onCancel);
    // Ends the running selection without calling a handler.
    void dismissSelectionPanels();
    // Ends the running selection, then calls the caller's onCancel.
    void cancelSelection();

    const std::vector<Panel>& panels() const { return m_panels; }
    bool hasPushedSelectionCursor() const { return m_hasPushedSelectionCursor; }

private:
    QQmlEngine& m_engine;
    Executor& m_executor;
    std::vector<Panel> m_panels;
    // Closed panels waiting for the event loop to delete them; gone at the latest with the selector, which
    // must not leave windows of its engine behind.
    std::vector<QPointer<QQuickView>> m_closing;
    std::function<void()> m_selectionCancellation;
    bool m_hasPushedSelectionCursor = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vz
