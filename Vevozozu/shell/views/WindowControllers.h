#pragma once
// The application's ordinary windows: each is a Qt Quick window owned by its controller, created on
// first use and kept for the life of the process (closing only hides it, so showing it again keeps its
// state). The About and notices window returns to its root list whenever it is shown.

#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "Vevozozu/shell/MainMenu.h"
#include "Vevozozu/shell/detail/AboutNoticesNavigation.h"

#include <QQuickView>
#include <QRect>
#include <QUrl>

#include <memory>

class QQmlEngine;

namespace vz {

class MenuBarModel;
class ThirdPartyNoticeCatalog;

// The frame moved, and shortened when taller, into the visible area (the window frame and the screen's
// visible frame, top-left coordinates).
QRect fittedWindowFrame(const QRect& frame, const QRect& visibleFrame);

class RetainedHostingWindowController {
public:
    struct WindowSpec {
        QString objectName;
        QString title;
        QSize initialSize;
        QSize minimumSize;
    };
    RetainedHostingWindowController(QQmlEngine& engine, const WindowSpec& spec);
    virtual ~RetainedHostingWindowController();

    QQuickView* window() const { return m_window.get(); }
    // Loads the root view with these as its required properties; the window is centred on its screen.
    bool load(const QUrl& source, const QVariantMap& rootProperties);
    virtual void present(bool activating);
    // Moves the window into the visible area of its screen.
    void fitToVisibleScreen();

private:
    std::unique_ptr<QQuickView> m_window;
};

class AboutNoticesNativeWindowController final : public RetainedHostingWindowController {
public:
    // The window's root view is given the catalogue's notices, the navigation and the menu bar; the note
    // says why there is no Kokoro voice (empty when there is one).
    AboutNoticesNativeWindowController(QQmlEngine& engine, const ThirdPartyNoticeCatalog& catalog,
                                       const AppIdentityDiagnostics& identity, MenuBarModel* menuBar,
                                       const QString& kokoroVoiceNote = {});
    ~AboutNoticesNativeWindowController() override;

    AboutNoticesNavigation& navigation() { return m_navigation; }
    void present(bool activating) override;

    static QString windowTitle(); // "About Vevozozu"

private:
    AboutNoticesNavigation m_navigation;
    std::unique_ptr<QObject> m_notices;
};

// The application's windows for the menu: the focused window, zoom, close, hide, …
class QtApplicationWindowing final : public ApplicationWindowing {
public:
    std::optional<QString> keyWindowIdentifier() const override;
    void zoomKeyWindow() override;
    void minimizeKeyWindow() override;
    void closeKeyWindow() override;
    void hideApplicationWindows() override;
    void bringAllToFront() override;
    void sendToFocusedItem(QKeySequence::StandardKey key) override;
};

} // namespace vz
