/*
 * Opens and closes the actual Qt windows behind the voice toolbar: three popovers, the lock notice
 * and the setup feedback sheet. Each kind has one window object that lives as long as this class,
 * so a close goes to the same object that showed it. The setup popover and the sheet use the
 * toolbar itself as their model, whereas the favourites editor gets a new model at each show. The
 * close callback is handed on to the window, and the editor wraps it because its closing can be
 * reported by two routes.
 */
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarQtWindows.h"

#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/detail/LightningFavoritesEditorModel.h"
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"

#include <QQmlEngine>

namespace vz {

namespace {

QUrl view(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/") + QLatin1String(file));
}

} // namespace

ReadVoiceToolbarQtWindows::ReadVoiceToolbarQtWindows(QQmlEngine& engine,
                                                     std::shared_ptr<VoicePreviews> previews, QWindow* window)
    : m_window(window), m_previews(std::move(previews)),
      m_favorites(std::make_unique<LightningFavoritesPopoverWindow>(engine, m_previews, window)),
      m_editor(engine), m_engineSetup(engine), m_sheet(engine), m_lockNotice(engine, window)
{
    installVoicePickerViews(engine);
    installLightningFavoritesPopoverViews(engine);
}

// Defined here because destroying the unique_ptr in m_favorites needs the complete popover window
// type, which this file includes.
ReadVoiceToolbarQtWindows::~ReadVoiceToolbarQtWindows() = default;

void ReadVoiceToolbarQtWindows::showPopover(Popover popover, ReadVoiceToolbarModel& toolbar,
                                            const QRectF& anchor, std::function<void()> closed)
{
    // The toolbar holds the state weakly, so it can be gone by now; nothing opens then and
    // `closed` is not run.
    AppState* state = toolbar.state();
    if (!state)
        return;
    // The favourites popover keeps its callback after this call returns, so it holds a guarded
    // pointer that turns null when the toolbar is destroyed.
    QPointer<ReadVoiceToolbarModel> owner(&toolbar);
    switch (popover) {
    case Popover::favorites:
        m_favorites->show(*state, anchor, std::move(closed), [owner] {
            if (owner)
                owner->showFavoritesEditor();
        });
        return;
    case Popover::favoritesEditor: {
        // Both the window and the model's dismiss action receive a copy of this callback, so they
        // share one function through the pointer. The exchange empties it before the call, which
        // means a second report, even one made from inside the first, does nothing.
        auto notify = std::make_shared<std::function<void()>>(std::move(closed));
        const auto once = [notify] {
            if (auto call = std::exchange(*notify, nullptr))
                call();
        };
        auto* model = new LightningFavoritesEditorModel(*state, m_previews, {});
        // The header's close button is the editor closing on its own. The window goes on the next turn:
        // the click is still in its view. A model replaced meanwhile closes nothing.
        model->setDismiss([this, model, once] {
            // The model is the context object of the queued call, so Qt drops the call if the
            // model is destroyed before the next turn.
            QMetaObject::invokeMethod(
                model,
                [this, once] {
                    m_editor.close();
                    once();
                },
                Qt::QueuedConnection);
        });
        m_editor.show(view("LightningFavoritesEditorPopover.qml"), model, anchor,
                      QString::fromLatin1(lightningFavoritesEditorIdentifier), QStringLiteral("⚡ Favorites"),
                      once, {.transientParent = m_window});
        return;
    }
    case Popover::engineSetup:
        // ownsModel is false because the toolbar is its own model here and must survive the
        // window's closing.
        m_engineSetup.show(view("EngineSetupPopover.qml"), &toolbar, anchor,
                           QString::fromLatin1(engineSetupPopoverIdentifier), QStringLiteral("Engine Setup"),
                           std::move(closed), {.ownsModel = false, .transientParent = m_window});
        return;
    }
}

void ReadVoiceToolbarQtWindows::closePopover(Popover popover)
{
    switch (popover) {
    case Popover::favorites:
        m_favorites->close();
        return;
    case Popover::favoritesEditor:
        m_editor.close();
        return;
    case Popover::engineSetup:
        m_engineSetup.close();
        return;
    }
}

void ReadVoiceToolbarQtWindows::showLockNotice(const QString& message, const QRectF& anchor,
                                               const QString& theme)
{
    m_lockNotice.showNotice(message, anchor, theme);
}

void ReadVoiceToolbarQtWindows::showSetupFeedback(ReadVoiceToolbarModel& toolbar, const QRectF& anchor,
                                                  std::function<void()> closed)
{
    // The toolbar is again the model and stays owned elsewhere; isSheet is what sets this window
    // apart from the setup popover.
    m_sheet.show(view("BackendSetupFeedbackSheet.qml"), &toolbar, anchor,
                 QString::fromLatin1(backendSetupFeedbackSheetIdentifier), QStringLiteral("Engine Setup"),
                 std::move(closed), {.ownsModel = false, .isSheet = true, .transientParent = m_window});
}

void ReadVoiceToolbarQtWindows::closeSetupFeedback()
{
    m_sheet.close();
}

} // namespace vz
