#pragma once
// What the popover's views draw and where their clicks go: one object per popover instance, over the
// controller's shared state (keyboard selection, panels, dispatcher) and the application state. Every
// text, flag and colour is computed from the state when read; `changed` says that any of them may have
// moved. The views hold no logic of their own.

#include "Vevozozu/app-shortcuts/DesktopShortcutGuidanceModel.h"
#include "Vevozozu/menu-bar/MenuBarPopoverAction.h"
#include "Vevozozu/menu-bar/detail/MenuBarPopoverPalette.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vz {

class AppState;
struct MenuBarReadActions;
class MenuBarStatusItemController;
class ReadNowPlayerViewModel;
class ReadNowSystemAppearance;
struct ReadNowOverlayPresentationState;

// The enabled flags' inputs as the state holds them now.
// The step flags come from `actions` where given; without them nothing can be stepped.
MenuBarPopoverConditions menuBarPopoverConditions(const AppState& state,
                                                  const MenuBarReadActions* actions = nullptr);
// The strip's text when nothing else is to be shown: the trimmed detail, else the status line; none while
// the player has a displayed text of its own.
std::optional<QString> menuBarMiniStripFallbackText(const AppState& state);
// "Voice Bella, American English, engine Kokoro, Three Stars".
QString menuBarVoiceAccessibilityText(const QString& voiceName, const QString& languageText,
                                      const QString& engineName, VoiceFavoriteRating rating,
                                      const QString& speedText);

class MenuBarPopoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the status item's controller")
    // Its own signal: the loader that shows the screen must not hear the changes the screen it loads makes.
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)
    Q_PROPERTY(bool lightScheme READ lightScheme NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList readNowRows READ readNowRows NOTIFY changed)
    Q_PROPERTY(QVariantList playerRows READ playerRows NOTIFY changed)
    Q_PROPERTY(QVariantList workspaceRows READ workspaceRows NOTIFY changed)
    Q_PROPERTY(QVariantList footerRows READ footerRows NOTIFY changed)
    Q_PROPERTY(QString selectedAction READ selectedAction NOTIFY changed)
    Q_PROPERTY(QObject* player READ player CONSTANT)
    Q_PROPERTY(QString focusedStripControl READ focusedStripControl NOTIFY changed)
    // The voice selector
    Q_PROPERTY(bool hasVoiceSelector READ hasVoiceSelector NOTIFY changed)
    Q_PROPERTY(QString voiceName READ voiceName NOTIFY changed)
    Q_PROPERTY(QString engineName READ engineName NOTIFY changed)
    Q_PROPERTY(QString ratingGlyphs READ ratingGlyphs NOTIFY changed)
    Q_PROPERTY(QString languageBadge READ languageBadge NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(bool voiceLocked READ voiceLocked NOTIFY changed)
    Q_PROPERTY(QString voiceHelpText READ voiceHelpText NOTIFY changed)
    Q_PROPERTY(QString voiceAccessibilityText READ voiceAccessibilityText NOTIFY changed)
    Q_PROPERTY(QString voiceAccessibilityHint READ voiceAccessibilityHint NOTIFY changed)
    // Without the Kokoro weights: the header's notice and the selector's action that shows how to get them.
    Q_PROPERTY(QString voiceNotice READ voiceNotice NOTIFY changed)
    // While new reads are not being saved: that, and why.
    Q_PROPERTY(QString playlistNotice READ playlistNotice NOTIFY changed)
    // Where the desktop gives no global shortcuts: the commands to bind, to select or copy.
    Q_PROPERTY(QObject* shortcutGuidance READ shortcutGuidance CONSTANT)
    Q_PROPERTY(QString voiceActionTitle READ voiceActionTitle NOTIFY changed)
    // The Read URL panel
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString readURLBusyText READ readURLBusyText NOTIFY changed)
    Q_PROPERTY(QString readURLMessageTitle READ readURLMessageTitle NOTIFY changed)
    Q_PROPERTY(QString readURLMessageDetail READ readURLMessageDetail NOTIFY changed)
    Q_PROPERTY(bool canSubmitReadURL READ canSubmitReadURL NOTIFY changed)
    Q_PROPERTY(QString readURLSubmitTitle READ readURLSubmitTitle NOTIFY changed)
    Q_PROPERTY(bool canCancelReadURL READ canCancelReadURL NOTIFY changed)
    // The book set-up panel: the choices as their stored texts
    Q_PROPERTY(QString pageLayout READ pageLayout WRITE setPageLayout NOTIFY changed)
    Q_PROPERTY(QString textOrderMode READ textOrderMode WRITE setTextOrderMode NOTIFY changed)
    Q_PROPERTY(QString pageTurnKey READ pageTurnKey WRITE setPageTurnKey NOTIFY changed)
    Q_PROPERTY(QString readingOrderNote READ readingOrderNote NOTIFY changed)

public:
    MenuBarPopoverModel(MenuBarStatusItemController& controller, AppState& state,
                        ReadNowSystemAppearance& system, QObject* parent = nullptr);
    ~MenuBarPopoverModel() override;

    QString screen() const;
    QVariantMap colors() const;
    bool lightScheme() const;
    QString title() const;
    QString status() const;
    QVariantList readNowRows() const;
    QVariantList playerRows() const;
    QVariantList workspaceRows() const;
    QVariantList footerRows() const;
    QString selectedAction() const;
    QObject* player() const;
    QString focusedStripControl() const;

    bool hasVoiceSelector() const;
    QString voiceName() const;
    QString engineName() const;
    QString ratingGlyphs() const;
    QString languageBadge() const;
    // The selected engine's speed ("1.25x"); empty for an engine without one.
    QString speedText() const;
    bool voiceLocked() const;
    QString voiceHelpText() const;
    QString voiceAccessibilityText() const;
    QString voiceAccessibilityHint() const;
    QString voiceNotice() const;
    // Where the desktop has no global shortcuts for programs: that, and the command to bind instead.
    QString playlistNotice() const;
    QObject* shortcutGuidance() const { return m_shortcutGuidance.get(); }
    QString voiceActionTitle() const;

    QString address() const;
    void setAddress(const QString& address);
    QString readURLBusyText() const;
    QString readURLMessageTitle() const;
    QString readURLMessageDetail() const;
    bool canSubmitReadURL() const;
    QString readURLSubmitTitle() const;
    bool canCancelReadURL() const;

    QString pageLayout() const;
    void setPageLayout(const QString& text);
    QString textOrderMode() const;
    void setTextOrderMode(const QString& text);
    QString pageTurnKey() const;
    void setPageTurnKey(const QString& text);
    QString readingOrderNote() const;

    // The navigation items pushed to the shared selection (the main stack pushes them when it shows).
    Q_INVOKABLE void pushNavigationItems();
    Q_INVOKABLE void dispatch(const QString& action);
    Q_INVOKABLE void submitReadURL();
    Q_INVOKABLE void cancelReadURL();
    Q_INVOKABLE void cancelBookSetup();
    Q_INVOKABLE void startBookReading();
    // The book panel is shown: its choices start from the stored preferences.
    Q_INVOKABLE void loadBookChoices();

signals:
    void changed();
    void screenChanged();

private slots:
    void scheduleRefresh();

private:
    void refresh();
    QVariantMap row(MenuBarPopoverAction action, const QString& title, const QString& symbol, bool enabled,
                    std::optional<MenuBarShortcutPresentation> shortcut = std::nullopt,
                    bool destructive = false) const;
    MenuBarPopoverPalette palette() const;
    bool speaksWithTestModel() const;

    MenuBarStatusItemController& m_controller;
    QPointer<AppState> m_state;
    ReadNowSystemAppearance& m_system;
    std::unique_ptr<ReadNowPlayerViewModel> m_player;
    std::unique_ptr<DesktopShortcutGuidanceModel> m_shortcutGuidance;
    int m_pageLayout = 0, m_textOrderMode = 0, m_pageTurnKey = 1;
    std::vector<MenuBarPopoverNavigationItem> m_lastItems;
    bool m_refreshQueued = false;
    QString m_screen = QStringLiteral("main");
};

} // namespace vz
