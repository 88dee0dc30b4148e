/*
 * Runs one region selection at a time, over a picture of the whole desktop, over stills of each
 * screen, or over the live desktop. The three routes meet in showPanels, which builds a panel for
 * each screen and wires its handlers back here. Pictures and timers answer later, so their
 * callbacks carry a weak reference to m_alive and the generation they began in, and do nothing
 * once the selector is gone or the selection has ended. Every ending goes through
 * dismissSelectionPanels, which raises the generation; a chosen still outlives it until it is
 * taken or the next selection starts.
 */
#include "Vevozozu/ocr-capture/OCRRegionSelector.h"

#include "Vevozozu/ocr-capture/detail/OCRSelectionOverlayModel.h"
#include "Vevozozu/ocr-capture/detail/OCRSelectionStillItem.h"
#include "platform/log/Log.h"
#include "platform/screen-capture/ScreenCapturer.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

namespace vz {

OCRRegionSelector::OCRRegionSelector(QQmlEngine& engine, Executor& executor, OCRSelectionStills stills)
    : m_engine(engine), m_executor(executor), m_stills(std::move(stills))
{
    // Comes before any panel loads its QML, which can only create types registered by then.
    OCRSelectionStillItem::registerQmlType();
}

OCRRegionSelector::~OCRRegionSelector()
{
    dismissSelectionPanels();
    // For these deleteLater is only posted, and the event loop may not run again before the engine
    // goes. Deleting a window now also discards its posted deletion, and a window already gone
    // reads as null, which delete ignores.
    for (const auto& window : m_closing)
        delete window.data();
}

void OCRRegionSelector::selectRegion(OCRSelectionPrompt prompt,
                                     std::function<void(OCRSelectionRegion)> onSelect,
                                     std::function<void()> onCancel)
{
    // Must come before the new onCancel is stored, because it clears m_selectionCancellation. The
    // replaced selection's onCancel is dropped without being called.
    dismissSelectionPanels();
    // Otherwise a still from the previous selection could be read for a new region on the same
    // display.
    m_selectedStill.reset();
    m_selectionCancellation = std::move(onCancel);
    // This route does not ask wanted: a capturer that pictures the whole desktop is used whenever
    // there is a screen.
    if (readsRegionsFromStills() && !QGuiApplication::screens().isEmpty()) {
        takeDesktopStill(prompt, std::move(onSelect));
        return;
    }
    const bool wantsStills = m_stills.capturer && m_stills.wanted && m_stills.wanted();
    if (!wantsStills || QGuiApplication::screens().isEmpty()) {
        showPanels(prompt, std::move(onSelect), nullptr);
        return;
    }

    // Each screen as it is now, before anything of ours covers it; the panels come with the pictures.
    m_takingStills = true;
    takeScreenStills(std::make_shared<TakingStills>(TakingStills{prompt, std::move(onSelect), {}, {}, 0, 0}));
}

void OCRRegionSelector::takeScreenStills(std::shared_ptr<TakingStills> taking)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    taking->previous = std::exchange(taking->stills, {});
    // Set to the full count before the first request, so a capturer that answers at once cannot
    // bring it to zero while screens are still to be asked.
    taking->waiting = screens.size();
    ++taking->round;
    std::weak_ptr<bool> alive = m_alive;
    const quint64 generation = m_generation;
    for (QScreen* screen : screens) {
        // A screen may be unplugged before its picture arrives; the pointer then reads null and
        // the picture is dropped.
        QPointer<QScreen> target = screen;
        m_stills.capturer->captureRect(QRectF(screen->geometry()), [this, alive, generation, taking,
                                                                    target](std::optional<QImage> image) {
            // The order matters: m_generation may be read only once the selector is known to
            // exist.
            if (alive.expired() || generation != m_generation)
                return;
            if (target && image && !image->isNull())
                taking->stills.insert(target.data(), std::move(*image));
            // Failed captures count as answers too, so a screen without a picture cannot hold up
            // the round.
            if (--taking->waiting > 0)
                return;
            // Compares the pictures themselves, screen by screen. The first round has nothing to
            // agree with: if all its captures failed, two empty sets would otherwise pass as
            // settled.
            const bool settled = taking->round > 1 && taking->stills == taking->previous;
            if (settled || taking->round >= maximumStillRounds) {
                m_takingStills = false;
                showPanels(taking->prompt, std::move(taking->onSelect), &taking->stills);
                return;
            }
            afterDisplayDelay(stillSettleSeconds, [this, alive, generation, taking] {
                if (!alive.expired() && generation == m_generation)
                    takeScreenStills(taking);
            });
        });
    }
}

// The timer is tied to no object and fires even after the selector is gone, so callers check alive
// inside then.
void OCRRegionSelector::afterDisplayDelay(double seconds, std::function<void()> then)
{
    // The display's own time: the windows below repaint in real time, whatever clock the loop runs on.
    QTimer::singleShot(int(seconds * 1000), std::move(then));
}

bool OCRRegionSelector::readsRegionsFromStills() const
{
    return m_stills.capturer && m_stills.capturer->picturesWholeDesktop();
}

void OCRRegionSelector::takeDesktopStill(OCRSelectionPrompt prompt,
                                         std::function<void(OCRSelectionRegion)> onSelect)
{
    QRectF desktop;
    // Screens of 1920 × 1080 at (0, 0) and 1280 × 1024 at (1920, 0) give 3200 × 1080; the null
    // rectangle at the start adds nothing.
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    m_takingStills = true;
    std::weak_ptr<bool> alive = m_alive;
    const quint64 generation = m_generation;
    auto answer = [this, alive, generation, desktop, prompt,
                   onSelect = std::move(onSelect)](std::optional<QImage> image) mutable {
        if (alive.expired() || generation != m_generation)
            return;
        m_takingStills = false;
        if (!image || image->isNull()) {
            // Refused in the desktop's own dialog, or no picture at all: nothing to select on.
            logWarning(logCategory("capture.ocr"), u"no picture of the desktop: the selection ends");
            cancelSelection();
            return;
        }
        QHash<QScreen*, QImage> stills;
        // A screen whose part cannot be cut out is left out here; showPanels then lays its panel
        // over the live desktop.
        for (QScreen* screen : QGuiApplication::screens())
            if (auto still = cutFromPicture(*image, desktop, QRectF(screen->geometry())))
                stills.insert(screen, std::move(*still));
        showPanels(prompt, std::move(onSelect), &stills);
    };
    // One picture only (the desktop may ask about each): it is asked for once the desktop has had time to
    // draw itself without the window of ours that was hidden just now.
    afterDisplayDelay(desktopPictureDelaySeconds, [this, alive, generation, desktop, answer]() {
        if (!alive.expired() && generation == m_generation)
            m_stills.capturer->captureRect(desktop, answer);
    });
}

std::optional<OCRSelectedStill> OCRRegionSelector::takeSelectedStill(quint32 displayID)
{
    // A still of another display stays held for a matching call; a match is handed out once.
    if (!m_selectedStill || m_selectedStill->first != displayID)
        return std::nullopt;
    auto still = std::move(m_selectedStill->second);
    m_selectedStill.reset();
    return still;
}

void OCRRegionSelector::showPanels(OCRSelectionPrompt prompt,
                                   std::function<void(OCRSelectionRegion)> onSelect,
                                   const QHash<QScreen*, QImage>* stills)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Null when the pointer lies in a gap between screens; the primary screen then shows the
    // instruction.
    QScreen* pointerScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!pointerScreen)
        pointerScreen = QGuiApplication::primaryScreen();

    std::weak_ptr<bool> alive = m_alive;
    // All panels share one onSelect, since the user may select on any of them.
    auto shared = std::make_shared<std::function<void(OCRSelectionRegion)>>(std::move(onSelect));
    m_shownStills.clear();
    const bool coversAsFullScreen = isNativeWaylandClient() || isXWaylandClient();
    if (stills)
        for (auto it = stills->cbegin(); it != stills->cend(); ++it)
            m_shownStills.insert(displayIdentifier(it.key()), {it.value(), QRectF(it.key()->geometry())});
    for (QScreen* screen : screens) {
        OCRSelectionOverlayModel::Handlers handlers{
            [this, alive, shared](OCRSelectionRegion region) {
                if (alive.expired())
                    return;
                auto select = *shared;
                // Must precede the dismissal, which empties m_shownStills. The panels are gone
                // before select runs, so the caller may start another selection from it.
                if (m_shownStills.contains(region.displayID))
                    m_selectedStill.emplace(region.displayID, m_shownStills.value(region.displayID));
                dismissSelectionPanels();
                if (select)
                    select(region);
            },
            [this, alive] {
                if (!alive.expired())
                    cancelSelection();
            }};
        const bool showsInstruction = pointerScreen && screen->geometry() == pointerScreen->geometry();
        auto* model = new OCRSelectionOverlayModel(displayIdentifier(screen), showsInstruction, prompt,
                                                   std::move(handlers), m_executor);
        if (stills) {
            model->setStillImage(stills->value(screen));
            if (!model->hasStillImage())
                logWarning(logCategory("capture.ocr"),
                           u"no still image of the screen: its panel lies over the live desktop",
                           {{"screen", screen->name()}});
        }
        auto* view = new QQuickView(&m_engine, nullptr);
        // The view owns its model, so deleting the window later deletes both.
        model->setParent(view);
        // Above everything, on every desktop, and left alone by the window manager (the screen-saver level).
        // Where a Wayland compositor stacks XWayland's windows, one that bypasses the manager lies under the
        // focused window and never has the keyboard: a full-screen window of the compositor's covers all.
        view->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                       (coversAsFullScreen ? Qt::WindowFlags() : Qt::X11BypassWindowManagerHint));
        view->setColor(Qt::transparent);
        view->setScreen(screen);
        view->setGeometry(screen->geometry());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setCursor(Qt::CrossCursor);
        // Initial properties take effect only if set before setSource creates the root object.
        view->setInitialProperties({{QStringLiteral("overlay"), QVariant::fromValue<QObject*>(model)}});
        view->setSource(QUrl(QStringLiteral("qrc:/ocr-capture/OCRSelectionOverlayView.qml")));
        m_panels.push_back({view, model});
        // A Wayland client cannot place its windows: a panel covers its screen as a full-screen window.
        if (coversAsFullScreen)
            view->showFullScreen();
        else
            view->show();
        model->shown();
    }
    // Only one window can have the keyboard, so the last panel is activated to receive keys such
    // as Escape.
    if (!m_panels.empty() && m_panels.back().window) {
        m_panels.back().window->raise();
        m_panels.back().window->requestActivate();
        if (auto* root = m_panels.back().window->rootObject())
            root->forceActiveFocus();
    }
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    m_hasPushedSelectionCursor = true;
}

void OCRRegionSelector::dismissSelectionPanels()
{
    m_selectionCancellation = {};
    // Pictures and timers still on their way for this selection now find a different number and
    // drop out.
    ++m_generation;
    m_takingStills = false;
    m_shownStills.clear();
    for (Panel& panel : m_panels) {
        if (!panel.window)
            continue;
        panel.window->hide();
        // Later: a panel may be closing from inside one of its own handlers.
        panel.window->deleteLater();
        m_closing.push_back(panel.window);
    }
    m_panels.clear();
    std::erase_if(m_closing, [](const QPointer<QQuickView>& window) { return window.isNull(); });
    // Qt keeps override cursors on a stack, so each push is undone exactly once, however often
    // this is called.
    if (m_hasPushedSelectionCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_hasPushedSelectionCursor = false;
    }
}

void OCRRegionSelector::cancelSelection()
{
    // Taken out first, because the dismissal clears it, and called last, so that a selection
    // started from onCancel is not torn down. A second cancel finds it empty.
    auto cancellation = std::exchange(m_selectionCancellation, {});
    dismissSelectionPanels();
    if (cancellation)
        cancellation();
}

} // namespace vz
