/*
 * Makes the Playlist window and shows it on request. The first openWindow() with an engine builds
 * a controller, whose constructor pairs a window model with a Qt Quick view and loads the QML into
 * it; later calls bring the same window forward. PlaylistApp owns the operations that the model
 * works through.
 */
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"

#include "platform/core/QmlModules.h"

#include <QQmlEngine>
#include <QQmlError>

extern void qml_register_types_Vevozozu_PlaylistApp();

namespace vz {

void installPlaylistViews(QQmlEngine& engine)
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_PlaylistApp);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

PlaylistWindowController::PlaylistWindowController(QQmlEngine& engine, PlaylistOperations& operations)
    : m_model(std::make_unique<PlaylistWindowModel>(operations, true)),
      m_window(std::make_unique<QQuickView>(&engine, nullptr))
{
    installPlaylistViews(engine);
    m_window->setObjectName(QStringLiteral("playlistWindow"));
    m_window->setTitle(windowTitle());
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->setMinimumSize(QSize(560, 360));
    m_window->resize(QSize(820, 600));
    // Given before the source, since setSource() creates the root object and applies these
    // properties as it does.
    m_window->setInitialProperties(
        {{QStringLiteral("playlist"), QVariant::fromValue<QObject*>(m_model.get())}});
    m_window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlaylistApp/qml/PlaylistWindowView.qml")));
    for (const QQmlError& error : m_window->errors())
        qWarning("playlist window: %s", qPrintable(error.toString()));
}

// Members are destroyed in reverse order, so the view and its bindings go before the model they
// read.
PlaylistWindowController::~PlaylistWindowController() = default;

bool PlaylistWindowController::present()
{
    // Without a root object the QML did not load, and showing the view would give an empty window.
    if (!m_window->rootObject())
        return false;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}

PlaylistApp::PlaylistApp(PlaylistOperations::Dependencies operations, QQmlEngine* engine)
    : m_state(operations.state), m_operations(std::make_unique<PlaylistOperations>(std::move(operations))),
      m_engine(engine)
{
}

PlaylistApp::~PlaylistApp() = default;

void PlaylistApp::openWindow()
{
    if (!m_engine) {
        qWarning("playlist window: no views in this process");
        return;
    }
    if (!m_window)
        m_window = std::make_unique<PlaylistWindowController>(*m_engine, *m_operations);
    m_window->present();
}

} // namespace vz
