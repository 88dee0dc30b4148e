#include "Vevozozu/app-shortcuts/views/KeyboardShortcutsWindowController.h"

#include "VevozozuShortcutSupport/AppShortcutKind.h"

#include <QQmlEngine>
#include <QQmlError>

extern void qml_register_types_Vevozozu_AppShortcuts();

namespace vz {

void installAppShortcutViews(QQmlEngine& engine)
{
    static const bool registered = [] {
        qml_register_types_Vevozozu_AppShortcuts();
        return true;
    }();
    Q_UNUSED(registered);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

namespace {

std::unique_ptr<KeyboardShortcutAssignmentEditorModel> bothActionsEditor(AppShortcuts& shortcuts, AppState& state)
{
    return std::make_unique<KeyboardShortcutAssignmentEditorModel>(
        shortcuts, state, QList<AppShortcutKind>(AppShortcutKinds::allCases.begin(), AppShortcutKinds::allCases.end()),
        true);
}

} // namespace

KeyboardShortcutsWindowController::KeyboardShortcutsWindowController(QQmlEngine& engine, AppShortcuts& shortcuts,
                                                                     AppState& state)
    : RetainedHostingWindowController(
          (installAppShortcutViews(engine), engine),
          {QStringLiteral("keyboardShortcutsWindow"), windowTitle(), QSize(640, 400), QSize(560, 300)})
{
    m_editor = bothActionsEditor(shortcuts, state);
    m_loaded = load(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/AppShortcuts/qml/KeyboardShortcutsWindowView.qml")),
                    {{QStringLiteral("shortcutEditor"), QVariant::fromValue<QObject*>(m_editor.get())}});
    for (const QQmlError& error : window()->errors())
        qWarning("keyboard shortcuts window: %s", qPrintable(error.toString()));
    QObject::connect(window(), &QWindow::visibleChanged, m_editor.get(), [editor = m_editor.get()](bool visible) {
        if (!visible)
            editor->viewDisappeared();
    });
}

KeyboardShortcutsWindowController::~KeyboardShortcutsWindowController()
{
    window()->setSource(QUrl());
}

bool KeyboardShortcutsWindowController::present()
{
    if (!m_loaded)
        return false;
    RetainedHostingWindowController::present(true);
    return true;
}

} // namespace vz
