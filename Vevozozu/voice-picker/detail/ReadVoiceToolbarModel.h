#pragma once
// The voice toolbar of the large reading view: the "⚡ Favorites" button, the engine setup gear (only for
// an engine that installs a local package) and the wide voice button that opens "Choose a Voice". It keeps
// the toolbar's own view state (which of its three popovers shows, the setup feedback sheet) and reads
// everything else afresh from the application state, redrawn once per turn of the loop after a change.
// While the voice cannot change, the voice button (and, in the large view's layout, the favourites button)
// shows the lock notice instead; a favourites popover that is open when the lock sets in closes. The sheet
// follows the state's setup feedback and cannot be closed while an install runs. Main thread only.

#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPresentation.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <functional>
#include <memory>

namespace vz {

class AppState;
class ReadVoiceToolbarModel;
class SpeechSynthesizing;
class UnifiedVoicePickerPresenting;

// The windows the toolbar opens. A show replaces a shown window of its kind; `closed` runs once when that
// window goes away by itself (a click outside, its own close or dismiss action), never after a close the
// toolbar asked for.
class ReadVoiceToolbarWindowing {
public:
    enum class Popover { favorites, favoritesEditor, engineSetup };
    virtual ~ReadVoiceToolbarWindowing() = default;
    virtual void showPopover(Popover popover, ReadVoiceToolbarModel& toolbar, const QRectF& anchor,
                             std::function<void()> closed) = 0;
    virtual void closePopover(Popover popover) = 0;
    virtual void showLockNotice(const QString& message, const QRectF& anchor, const QString& theme) = 0;
    virtual void showSetupFeedback(ReadVoiceToolbarModel& toolbar, const QRectF& anchor,
                                   std::function<void()> closed) = 0;
    virtual void closeSetupFeedback() = 0;
};

enum class ReadVoiceToolbarLayout { compact, hugeReading };

class ReadVoiceToolbarModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString ratingRole READ ratingRole NOTIFY changed)
    Q_PROPERTY(bool isHugeReadingLayout READ isHugeReadingLayout CONSTANT)
    Q_PROPERTY(bool favoritesLocked READ favoritesLocked NOTIFY changed)
    Q_PROPERTY(QString favoritesHelp READ favoritesHelp NOTIFY changed)
    Q_PROPERTY(QString favoritesAccessibilityHint READ favoritesAccessibilityHint NOTIFY changed)
    Q_PROPERTY(bool showsEngineSetupButton READ showsEngineSetupButton NOTIFY changed)
    Q_PROPERTY(bool voiceLocked READ voiceLocked NOTIFY changed)
    Q_PROPERTY(QString voiceHelp READ voiceHelp NOTIFY changed)
    Q_PROPERTY(QString voiceAccessibilityLabel READ voiceAccessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString voiceAccessibilityHint READ voiceAccessibilityHint NOTIFY changed)
    Q_PROPERTY(QString voiceName READ voiceName NOTIFY changed)
    Q_PROPERTY(QString engineName READ engineName NOTIFY changed)
    Q_PROPERTY(QString ratingGlyphs READ ratingGlyphs NOTIFY changed)
    Q_PROPERTY(QString languageBadge READ languageBadge NOTIFY changed)
    Q_PROPERTY(QString speedSymbol READ speedSymbol NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    // The engine setup popover.
    Q_PROPERTY(QString setupStatusTitle READ setupStatusTitle NOTIFY changed)
    Q_PROPERTY(QString setupStatusSymbol READ setupStatusSymbol NOTIFY changed)
    Q_PROPERTY(QString setupMessage READ setupMessage NOTIFY changed)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY changed)
    Q_PROPERTY(bool installEnabled READ installEnabled NOTIFY changed)
    // The setup feedback sheet.
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)
    Q_PROPERTY(QString feedbackSymbol READ feedbackSymbol NOTIFY changed)
    Q_PROPERTY(QString feedbackSymbolRole READ feedbackSymbolRole NOTIFY changed)
    Q_PROPERTY(QString feedbackMessage READ feedbackMessage NOTIFY changed)
    Q_PROPERTY(bool feedbackShowsDone READ feedbackShowsDone NOTIFY changed)
    // The popovers' flags, as the view state holds them.
    Q_PROPERTY(bool isFavoritesMenuPresented READ isFavoritesMenuPresented NOTIFY presentationChanged)
    Q_PROPERTY(bool isLightningFavoritesEditorPresented READ isLightningFavoritesEditorPresented NOTIFY
                   presentationChanged)
    Q_PROPERTY(bool isBackendSetupMenuPresented READ isBackendSetupMenuPresented NOTIFY presentationChanged)
    Q_PROPERTY(bool isSetupFeedbackPresented READ isSetupFeedbackPresented NOTIFY presentationChanged)

public:
    // The voice button opens `picker` and the setup menu installs through `speech`, then warms the
    // installed engine through `warmIdleWorker` (none: nothing warms); onVoicePickerDismissed runs once
    // each time a picker this toolbar opened closes, whatever the reason.
    ReadVoiceToolbarModel(AppState& state, ReadVoiceToolbarLayout layout,
                          std::shared_ptr<ReadVoiceToolbarWindowing> windowing,
                          std::shared_ptr<UnifiedVoicePickerPresenting> picker,
                          std::shared_ptr<SpeechSynthesizing> speech, std::function<void()> warmIdleWorker,
                          std::function<void()> onVoicePickerDismissed, QObject* parent = nullptr);
    ~ReadVoiceToolbarModel() override;

    AppState* state() const { return m_state; }
    QString theme() const;
    QString ratingRole() const;
    bool isHugeReadingLayout() const { return m_layout == ReadVoiceToolbarLayout::hugeReading; }
    bool favoritesLocked() const;
    QString favoritesHelp() const;
    QString favoritesAccessibilityHint() const;
    bool showsEngineSetupButton() const;
    bool voiceLocked() const;
    QString voiceHelp() const;
    QString voiceAccessibilityLabel() const { return m_label.accessibilityLabel(); }
    QString voiceAccessibilityHint() const;
    QString voiceName() const { return m_label.voiceTitle; }
    QString engineName() const { return m_label.engineTitle; }
    QString ratingGlyphs() const { return ratingMark(m_label.rating); }
    QString languageBadge() const;
    QString speedSymbol() const;
    QString speedText() const;
    QString setupStatusTitle() const;
    QString setupStatusSymbol() const;
    QString setupMessage() const;
    QString installTitle() const;
    bool installEnabled() const;
    QString feedbackTitle() const { return m_feedback.title; }
    QString feedbackSymbol() const { return m_feedback.symbol; }
    QString feedbackSymbolRole() const { return m_feedback.symbolRole; }
    QString feedbackMessage() const { return m_feedback.message; }
    bool feedbackShowsDone() const { return m_feedback.showsDone; }
    bool isFavoritesMenuPresented() const { return m_favoritesMenu; }
    bool isLightningFavoritesEditorPresented() const { return m_editor; }
    bool isBackendSetupMenuPresented() const { return m_setupMenu; }
    bool isSetupFeedbackPresented() const { return m_sheet; }

    // The items the popovers are placed under (the sheet under the whole row): a button's popover and
    // notice do not open before its item exists.
    Q_INVOKABLE void setAnchors(QQuickItem* favorites, QQuickItem* engineSetup, QQuickItem* voicePicker,
                                QQuickItem* row);
    // A button's press comes before its click: a press that closed the button's own popover (a click
    // outside it) makes that click no reopening.
    Q_INVOKABLE void pressFavorites();
    Q_INVOKABLE void pressEngineSetup();
    Q_INVOKABLE void clickFavorites();
    Q_INVOKABLE void clickEngineSetup();
    Q_INVOKABLE void clickVoice();
    // The favourites popover's request for the editor: that popover closes, the editor opens on its button.
    Q_INVOKABLE void showFavoritesEditor();
    Q_INVOKABLE void dismissEngineSetup();
    // Closes the setup popover at once, then installs in a task of the state's.
    Q_INVOKABLE void install();
    // The sheet's Done, Escape or any other request to close it: clears a feedback whose install is over,
    // and is ignored while the install runs.
    Q_INVOKABLE void closeSetupFeedback();

    // Reads the state now rather than on the next turn.
    void refresh();

signals:
    void changed();
    void presentationChanged();

private slots:
    void scheduleRefresh();

private:
    using Popover = ReadVoiceToolbarWindowing::Popover;
    static std::optional<QRectF> anchorRect(const QQuickItem* item);
    void setPresented(Popover popover, bool presented);
    bool& flag(Popover popover);
    void showLockNotice(const QQuickItem* anchor);
    void openVoicePicker();
    void followSetupFeedback();

    QPointer<AppState> m_state;
    const ReadVoiceToolbarLayout m_layout;
    std::shared_ptr<ReadVoiceToolbarWindowing> m_windowing;
    std::shared_ptr<UnifiedVoicePickerPresenting> m_picker;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    std::function<void()> m_warmIdleWorker;
    std::function<void()> m_onVoicePickerDismissed;
    QPointer<QQuickItem> m_favoritesAnchor;
    QPointer<QQuickItem> m_setupAnchor;
    QPointer<QQuickItem> m_voicePickerAnchor;
    QPointer<QQuickItem> m_sheetAnchor;
    bool m_favoritesMenu = false;
    bool m_editor = false;
    bool m_setupMenu = false;
    bool m_sheet = false;
    bool m_refreshScheduled = false;
    bool m_pressFoundFavoritesOpen = false;
    bool m_pressFoundSetupOpen = false;
    bool m_favoritesLocked = false;
    ReadVoiceToolbarVoiceLabel m_label;
    BackendSetupFeedbackPresentation m_feedback;
};

} // namespace vz
