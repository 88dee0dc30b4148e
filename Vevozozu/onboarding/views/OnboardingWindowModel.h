#pragma once
// What the Welcome & Setup window shows and does, for its Qt Quick view: the step with its counter,
// header and page texts, the colours' theme, and the four setup choices, each made through the
// application state the moment the user makes it (the default player size, the voice, the theme) or
// through the shortcut assignment editors. The window has no save step: leaving a page keeps what is
// set. Recording a shortcut ends when the shortcut page is left or the window hides. Main thread only.

#include "Vevozozu/app-shortcuts/DesktopShortcutGuidanceModel.h"
#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/onboarding/OnboardingController.h"
#include "Vevozozu/onboarding/PermissionGuidance.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace vz {

class AppShortcuts;
class AppState;
class VoicePreviews;

class OnboardingWindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
    Q_PROPERTY(QString step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stepChanged)
    Q_PROPERTY(QString primaryButtonTitle READ primaryButtonTitle NOTIFY stepChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY stepChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    // The steps by their raw names, in order.
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    // Each step's frame by its raw name: headerLabel, expectation (empty for none), title, detail.
    Q_PROPERTY(QVariantMap frames READ frames NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QString statusIconColor READ statusIconColor NOTIFY changed)
    Q_PROPERTY(QVariantList welcomeConcepts READ welcomeConcepts CONSTANT)
    Q_PROPERTY(QVariantList playlistSamples READ playlistSamples CONSTANT)
    Q_PROPERTY(QVariantList playlistNotes READ playlistNotes CONSTANT)
    Q_PROPERTY(QVariantList shortcutNotes READ shortcutNotes CONSTANT)
    Q_PROPERTY(QString readSelectionPanelDetail READ readSelectionPanelDetail NOTIFY changed)
    Q_PROPERTY(QVariantList readyNotes READ readyNotes CONSTANT)
    Q_PROPERTY(QVariantList sizeChoices READ sizeChoices CONSTANT)
    Q_PROPERTY(QVariantList controlLegend READ controlLegend CONSTANT)
    Q_PROPERTY(QString defaultSize READ defaultSize NOTIFY changed)
    Q_PROPERTY(QString defaultSizeDescription READ defaultSizeDescription NOTIFY changed)
    Q_PROPERTY(QString defaultSizePreviewDescription READ defaultSizePreviewDescription NOTIFY changed)
    // The voice page's rows: id, backendID, name, selected, previewing.
    Q_PROPERTY(QVariantList voiceRows READ voiceRows NOTIFY changed)
    Q_PROPERTY(QObject* readSelectionEditor READ readSelectionEditor CONSTANT)
    // The last page's commands to bind, where the desktop gives no global shortcuts.
    Q_PROPERTY(QObject* shortcutGuidance READ shortcutGuidance CONSTANT)
    Q_PROPERTY(QObject* ocrCaptureEditor READ ocrCaptureEditor CONSTANT)
    // Return records into the editor then, instead of pressing the primary button.
    Q_PROPERTY(bool isRecordingShortcut READ isRecordingShortcut NOTIFY changed)

public:
    struct Dependencies {
        AppState* state = nullptr;
        OnboardingController* onboarding = nullptr;
        AppShortcuts* shortcuts = nullptr;
        // Plays the offered voices' previews, over the same state.
        std::shared_ptr<VoicePreviews> voicePreviews;
        // The words of the desktop session the application runs in.
        PermissionGuidance guidance = PermissionGuidance::current();
        // Marks the introduction done, closes the window and shows the player.
        std::function<void()> finish;
        bool reduceMotion = false;
        // False on a tiling compositor, where the player's Minimize makes it the Icon Pill instead.
        bool desktopMinimizesWindows = true;
    };
    explicit OnboardingWindowModel(Dependencies dependencies, QObject* parent = nullptr);
    ~OnboardingWindowModel() override;

    int stepIndex() const;
    QString step() const;
    static constexpr int stepCount() { return OnboardingSteps::count; }
    QString counterText() const;
    QString primaryButtonTitle() const;
    bool showsBack() const { return stepIndex() != 0; }
    bool reduceMotion() const { return m_deps.reduceMotion; }
    static QStringList steps();
    QVariantMap frames() const;
    QVariantMap frame(OnboardingStep step) const;
    QString theme() const;
    QString statusIcon() const;
    QString statusIconColor() const;
    QVariantList welcomeConcepts() const;
    QVariantList playlistSamples() const;
    QVariantList playlistNotes() const;
    QVariantList shortcutNotes() const;
    QString readSelectionPanelDetail() const;
    QVariantList readyNotes() const;
    QVariantList sizeChoices() const;
    QVariantList controlLegend() const;
    QString defaultSize() const;
    QString defaultSizeDescription() const;
    QString defaultSizePreviewDescription() const;
    QVariantList voiceRows() const;
    QObject* readSelectionEditor() const { return m_readSelectionEditor.get(); }
    QObject* shortcutGuidance() const { return m_shortcutGuidance.get(); }
    QObject* ocrCaptureEditor() const { return m_ocrCaptureEditor.get(); }
    KeyboardShortcutAssignmentEditorModel& editor(AppShortcutKind kind) const;
    bool isRecordingShortcut() const;

    Q_INVOKABLE void goBack();
    // Advances, or on the last step finishes.
    Q_INVOKABLE void performPrimaryAction();
    Q_INVOKABLE void setDefaultSize(const QString& size);
    Q_INVOKABLE void setTheme(const QString& theme);
    // Starts the voice's preview and does not wait for it.
    Q_INVOKABLE void previewVoice(const QString& voiceID);
    Q_INVOKABLE void selectVoice(const QString& voiceID);
    // The window went away: recording ends and the editors start empty next time.
    void viewDisappeared();

signals:
    void stepChanged();
    void changed();

private:
    std::optional<BackendVoiceOption> offeredVoice(const QString& voiceID) const;
    QList<BackendVoiceOption> offeredVoices() const;
    void watchPreviewBrowser();

    Dependencies m_deps;
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_readSelectionEditor;
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_ocrCaptureEditor;
    std::unique_ptr<DesktopShortcutGuidanceModel> m_shortcutGuidance;
    QList<QMetaObject::Connection> m_previewConnections;
    OwnedTasks m_previews;
};

} // namespace vz
