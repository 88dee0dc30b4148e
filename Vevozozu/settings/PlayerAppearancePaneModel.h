#pragma once
// The Zero Zov Player section: how the floating player opens, looks and moves. Every value is read from
// the state's player look, and every change goes through that look's setter, which stores it, confirms it
// in the status line and refreshes the player. What this pane adds are the texts that follow the values
// (explanations, value labels, default captions), which controls apply under the current default view
// and finish, and the auto-mini delay field's draft rule.
//
// Auto-mini is never in effect while the Icon Pill is the default view (it is already the smallest
// player); the stored choice is left as it is, so it returns when the default view changes back.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>
#include <optional>

namespace vz {

class AppState;

class PlayerAppearancePaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QString defaultSize READ defaultSize NOTIFY changed)
    Q_PROPERTY(QVariantList defaultSizeOptions READ defaultSizeOptions CONSTANT)
    Q_PROPERTY(double backgroundOpacity READ backgroundOpacity NOTIFY changed)
    Q_PROPERTY(QString backgroundOpacityLabel READ backgroundOpacityLabel NOTIFY changed)
    Q_PROPERTY(QString backgroundOpacityDefaultCaption READ backgroundOpacityDefaultCaption CONSTANT)
    Q_PROPERTY(double backgroundBlur READ backgroundBlur NOTIFY changed)
    Q_PROPERTY(QString backgroundBlurLabel READ backgroundBlurLabel NOTIFY changed)
    Q_PROPERTY(QString backgroundBlurDefaultCaption READ backgroundBlurDefaultCaption CONSTANT)
    Q_PROPERTY(QString outlineStyle READ outlineStyle NOTIFY changed)
    Q_PROPERTY(QString outlineExplanation READ outlineExplanation NOTIFY changed)
    Q_PROPERTY(QVariantList outlineOptions READ outlineOptions CONSTANT)
    Q_PROPERTY(QVariantList outlineExperimentalOptions READ outlineExperimentalOptions CONSTANT)
    Q_PROPERTY(QString outerStyle READ outerStyle NOTIFY changed)
    Q_PROPERTY(QString finishExplanation READ finishExplanation NOTIFY changed)
    Q_PROPERTY(QVariantList finishOptions READ finishOptions CONSTANT)
    Q_PROPERTY(double finishStrength READ finishStrength NOTIFY changed)
    Q_PROPERTY(QString finishStrengthLabel READ finishStrengthLabel NOTIFY changed)
    Q_PROPERTY(QString finishStrengthDefaultCaption READ finishStrengthDefaultCaption CONSTANT)
    Q_PROPERTY(bool finishStrengthEnabled READ finishStrengthEnabled NOTIFY changed)
    Q_PROPERTY(QString finishStrengthExplanation READ finishStrengthExplanation NOTIFY changed)
    Q_PROPERTY(bool autoMiniOn READ isAutoMiniEffectivelyEnabled NOTIFY changed)
    Q_PROPERTY(bool autoMiniAvailable READ autoMiniAvailable NOTIFY changed)
    Q_PROPERTY(QString autoMiniExplanation READ autoMiniExplanation NOTIFY changed)
    Q_PROPERTY(double autoMiniDelaySeconds READ autoMiniDelaySeconds NOTIFY changed)
    Q_PROPERTY(QString autoMiniDelayText READ autoMiniDelayText NOTIFY changed)
    Q_PROPERTY(QString autoMiniDelayCaption READ autoMiniDelayCaption NOTIFY changed)
    Q_PROPERTY(QString autoMiniDelayExplanation READ autoMiniDelayExplanation NOTIFY changed)
    Q_PROPERTY(QString idleRestore READ idleRestore NOTIFY changed)
    Q_PROPERTY(QVariantList idleRestoreOptions READ idleRestoreOptions CONSTANT)
    Q_PROPERTY(bool idleRestoreEnabled READ idleRestoreEnabled NOTIFY changed)
    Q_PROPERTY(QString idleRestoreExplanation READ idleRestoreExplanation NOTIFY changed)
    Q_PROPERTY(QString sizeTransitionEffect READ sizeTransitionEffect NOTIFY changed)
    Q_PROPERTY(QVariantList sizeTransitionEffectOptions READ sizeTransitionEffectOptions CONSTANT)
    Q_PROPERTY(bool showAnimations READ showAnimations NOTIFY changed)

public:
    explicit PlayerAppearancePaneModel(AppState& state, QObject* parent = nullptr);

    QString defaultSize() const;
    static QVariantList defaultSizeOptions();
    double backgroundOpacity() const;
    QString backgroundOpacityLabel() const;
    static QString backgroundOpacityDefaultCaption();
    double backgroundBlur() const;
    QString backgroundBlurLabel() const;
    static QString backgroundBlurDefaultCaption();
    QString outlineStyle() const;
    QString outlineExplanation() const;
    static QVariantList outlineOptions();
    static QVariantList outlineExperimentalOptions();
    QString outerStyle() const;
    QString finishExplanation() const;
    static QVariantList finishOptions();
    double finishStrength() const;
    QString finishStrengthLabel() const;
    static QString finishStrengthDefaultCaption();
    bool finishStrengthEnabled() const;
    QString finishStrengthExplanation() const;
    bool isAutoMiniEffectivelyEnabled() const;
    bool autoMiniAvailable() const;
    QString autoMiniExplanation() const;
    double autoMiniDelaySeconds() const;
    QString autoMiniDelayText() const { return autoMiniDelayDraftText(autoMiniDelaySeconds()); }
    QString autoMiniDelayCaption() const;
    QString autoMiniDelayExplanation() const;
    QString idleRestore() const;
    static QVariantList idleRestoreOptions();
    bool idleRestoreEnabled() const;
    QString idleRestoreExplanation() const;
    QString sizeTransitionEffect() const;
    static QVariantList sizeTransitionEffectOptions();
    bool showAnimations() const;

    // The delay as the field shows it: normalised (1 ... 300 whole seconds, 10 when not finite), plain
    // digits.
    static QString autoMiniDelayDraftText(double seconds);
    // The delay a draft asks for: a whole decimal number with an optional sign, blanks around it allowed,
    // brought into 1 ... 300; nothing for an empty or unreadable draft.
    static std::optional<double> autoMiniDelayFromDraft(const QString& draft);

    // The controls' changes, by the options' values (the enumerations' case names).
    Q_INVOKABLE void setDefaultSize(const QString& value);
    Q_INVOKABLE void setBackgroundOpacity(double opacity);
    Q_INVOKABLE void setBackgroundBlur(double blur);
    Q_INVOKABLE void setOutlineStyle(const QString& value);
    Q_INVOKABLE void setOuterStyle(const QString& value);
    Q_INVOKABLE void setFinishStrength(double strength);
    // Dropped while the Icon Pill is the default view.
    Q_INVOKABLE void setAutoMini(bool enabled);
    // Return or focus leaving the field: stores a changed delay and gives the text the field shows now.
    Q_INVOKABLE QString commitAutoMiniDelay(const QString& draft);
    Q_INVOKABLE void setIdleRestore(const QString& value);
    Q_INVOKABLE void setSizeTransitionEffect(const QString& value);
    Q_INVOKABLE void setShowAnimations(bool enabled);

private:
    ReadNowOverlayDefaultSize currentDefaultSize() const;

    QPointer<AppState> m_state;
};

} // namespace vz
