/*
 * Builds and shows the window in which both actions' shortcuts are assigned. The constructor
 * registers the QML types, hands the editor model to the view and loads it, so that present only
 * has to size and raise a finished window. The model and the window live as long as the
 * controller, and hiding the window tells the model that its view is gone.
 */
#include "Vevozozu/app-shortcuts/views/KeyboardShortcutsWindowController.h"

#include "VevozozuShortcutSupport/AppShortcutKind.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QtMath>

extern void qml_register_types_Vevozozu_AppShortcuts();

namespace vz {

void installAppShortcutViews(QQmlEngine& engine)
{
    // A function-local static is initialised once per process, so the types are registered a
    // single time, while the import path belongs to an engine and is added on every call.
    static const bool registered = [] {
        qml_register_types_Vevozozu_AppShortcuts();
        return true;
    }();
    Q_UNUSED(registered);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

KeyboardShortcutsWindowController::KeyboardShortcutsWindowController(QQmlEngine& engine,
                                                                     AppShortcuts& shortcuts, AppState& state)
    : m_editor(std::make_unique<KeyboardShortcutAssignmentEditorModel>(
          shortcuts, state,
          QList<AppShortcutKind>(AppShortcutKinds::allCases.begin(), AppShortcutKinds::allCases.end()),
          true)),
      m_window(std::make_unique<QQuickView>(&engine, nullptr))
{
    installAppShortcutViews(engine);
    m_window->setObjectName(QStringLiteral("keyboardShortcutsWindow"));
    m_window->setTitle(windowTitle());
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->setMinimumSize(QSize(560, 300));
    m_window->resize(QSize(640, 400));
    // Must precede setSource, because initial properties are applied while the root object is
    // being created.
    m_window->setInitialProperties(
        {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(m_editor.get())}});
    m_window->setSource(
        QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/AppShortcuts/qml/KeyboardShortcutsWindowView.qml")));
    // A failed load is only logged here; present then finds no root object and returns false.
    for (const QQmlError& error : m_window->errors())
        qWarning("keyboard shortcuts window: %s", qPrintable(error.toString()));
    QObject::connect(m_window.get(), &QWindow::visibleChanged, m_editor.get(),
                     [editor = m_editor.get()](bool visible) {
                         if (!visible)
                             editor->viewDisappeared();
                     });
}

KeyboardShortcutsWindowController::~KeyboardShortcutsWindowController() = default;

bool KeyboardShortcutsWindowController::present()
{
    if (!m_window->rootObject())
        return false;
    // Tall enough for the editor and, where the desktop has no global shortcuts, the commands above it.
    if (auto* editor = m_window->rootObject()->findChild<QQuickItem*>(
            QStringLiteral("keyboardShortcutAssignmentEditor")))
        if (const int needed = qCeil(editor->height()) + 40; needed > m_window->height())
            m_window->resize(m_window->width(), needed);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return true;
}

} // namespace vz
