/*
 * Prepares a QML engine for the onboarding pages and runs the window that shows them.
 * installOnboardingViews registers the modules and the symbol images the pages load, so it has to
 * run before a controller is built on the same engine. The controller owns the model and the view,
 * hands the model to the root item, and loads the page at once. After that present() and close()
 * only show and hide the same window, and the model is told whenever it disappears.
 */
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"

#include "Vevozozu/app-shortcuts/views/AppShortcutViews.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/onboarding/views/detail/OnboardingSymbols.h"
#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "shared-identity/ProductIdentity.h"

#include "platform/core/QmlModules.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlError>
#include <QScreen>

// Declared at global scope on purpose: inside namespace vz it would name another function, and
// linking would fail.
extern void qml_register_types_Vevozozu_Onboarding();

namespace vz {

void installOnboardingViews(QQmlEngine& engine, PlayerLook* look)
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_Onboarding);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The icon pill sample is the chrome's own view.
    registerReadNowPlayerChromeQmlModule();
    installAppShortcutViews(engine);
    installMenuBarViews(engine);
    // The engine takes ownership of the provider. The test keeps a second call from replacing one
    // that is already in use.
    if (!engine.imageProvider(QStringLiteral("onboardingSymbol")))
        engine.addImageProvider(QStringLiteral("onboardingSymbol"),
                                new ReadNowSymbolImageProvider(onboardingSymbolResource));
    // The player samples follow the user's look.
    if (look)
        engine.setProperty("readNowPlayerLook", QVariant::fromValue<QObject*>(look));
}

QString OnboardingWindowController::windowTitle()
{
    return QStringLiteral("Welcome to ") + ProductIdentity::displayName;
}

// The model is made first because the view receives a plain pointer to it. A page that fails to
// load does not stop construction: the errors are logged and present() then refuses.
OnboardingWindowController::OnboardingWindowController(QQmlEngine& engine,
                                                       OnboardingWindowModel::Dependencies dependencies)
    : m_model(std::make_unique<OnboardingWindowModel>(std::move(dependencies))),
      m_window(std::make_unique<QQuickView>(&engine, nullptr))
{
    m_window->setObjectName(QStringLiteral("onboardingWindow"));
    m_window->setTitle(windowTitle());
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->setMinimumSize(minimumContentSize);
    m_window->resize(contentSize);
    // Must come before setSource, which creates the root item with these properties.
    m_window->setInitialProperties(
        {{QStringLiteral("onboarding"), QVariant::fromValue<QObject*>(m_model.get())}});
    m_window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/Onboarding/qml/OnboardingWindowView.qml")));
    for (const QQmlError& error : m_window->errors())
        qWarning("onboarding window: %s", qPrintable(error.toString()));
    // Centres the window in the area left free by panels. Without a primary screen the position
    // stays with the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_window->setPosition(frame.topLeft());
    }
    // The model is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards. This also covers the user closing the window, not just close().
    QObject::connect(m_window.get(), &QWindow::visibleChanged, m_model.get(),
                     [model = m_model.get()](bool visible) {
                         if (!visible)
                             model->viewDisappeared();
                     });
}

// Resetting by hand keeps the order right however the members are declared, and bindings never see
// a destroyed model.
OnboardingWindowController::~OnboardingWindowController()
{
    // The view goes before the model it binds to.
    m_window.reset();
}

// False means the page has no root item because its QML did not load, and nothing is shown.
// Calling it with the window already open brings that window to the front.
bool OnboardingWindowController::present()
{
    if (!m_window->rootObject())
        return false;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}

// Hides without destroying, so the window and its model are there for the next present().
void OnboardingWindowController::close()
{
    m_window->hide();
}

} // namespace vz
