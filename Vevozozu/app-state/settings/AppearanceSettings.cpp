/*
 * Applies changes to the player's look and the tray icon. A change sets the field in the state's
 * look and then writes the preference store; most setters also put a confirmation in the status
 * line and make the floating player re-apply the state. Player settings and both information
 * toggles go to the overlay store, the two tray icon settings to a store of their own. Numeric
 * values pass through their PlayerLook rule before they are kept or shown, so labels and stored
 * values agree.
 */
#include "Vevozozu/app-state/settings/AppearanceSettings.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"

#include <cmath>

namespace vz::AppearanceSettings {

namespace {

using Keys = PlayerLook::Keys;

// Dereferenced without a check, so the preferences must hold an overlay store before a setter that
// uses it runs.
PreferenceStore& overlayDefaults(AppState& state)
{
    return *state.preferences().readNowOverlayPreferenceDefaults;
}

void confirm(AppState& state, const QString& text)
{
    state.status().setInteractionStatus(text);
}

// Call it after the field is set: the presenter receives the whole state, not the changed value,
// and would otherwise re-apply the old look.
void refreshPlayer(AppState& state)
{
    state.services().readNowOverlayPresenter->update(state);
}

// The common shape: field, preference, confirmation (when there is one), player.
template <class E>
void applyChoice(AppState& state, Observable<E>& field, const QString& key, E value, const QString& status,
                 bool refresh = true)
{
    // There is no check for an unchanged value: choosing the current one again still writes the
    // store and repeats the confirmation.
    field.set(value);
    overlayDefaults(state).setString(key, rawValue(value));
    confirm(state, status);
    if (refresh)
        refreshPlayer(state);
}

// The flag counterpart of applyChoice, in the same order. Here refresh has no default, so each
// caller states whether the player must be updated.
void applyFlag(AppState& state, Observable<bool>& field, const QString& key, bool value,
               const QString& status, bool refresh)
{
    field.set(value);
    overlayDefaults(state).setBool(key, value);
    confirm(state, status);
    if (refresh)
        refreshPlayer(state);
}

// Takes the unit in the singular and appends an s for each count but 1: 1 gives "1 minute", while
// 0 and 2 give "0 minutes" and "2 minutes". The unit must be Latin-1 text whose plural is formed
// that way.
QString countLabel(qint64 n, const char* unit)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1StringView(unit))
                  : QStringLiteral("%1 %2s").arg(n).arg(QLatin1StringView(unit));
}

template <class E>
void applyStatusItemChoice(AppState& state, Observable<E>& field, const QString& key, E value,
                           const QString& prefix)
{
    // Unlike applyChoice, choosing the current value again does nothing: no write and no status
    // text.
    if (field.value() == value)
        return;
    field.set(value);
    state.preferences().menuBarStatusIconPreferenceDefaults->setString(key, rawValue(value));
    confirm(state, prefix + title(value) + QLatin1Char('.'));
}

} // namespace

QString autoMiniDelayLabel(double seconds)
{
    // The conversion drops a fraction of a second, so a normalized 45.9 is shown as 45 seconds.
    const auto n = qint64(PreferenceRules::normalized(seconds, PlayerLook::autoMiniDelaySecondsRule));
    if (n < 60)
        return countLabel(n, "second");
    const QString minutes = countLabel(n / 60, "minute");
    // Whole minutes stand alone, otherwise the remaining seconds follow. If the rule leaves them
    // as they are, 120 gives "2 minutes" and 90 gives 90 / 60 = 1 and 90 % 60 = 30, so "1 minute
    // 30 seconds".
    return n % 60 == 0 ? minutes : minutes + QLatin1Char(' ') + countLabel(n % 60, "second");
}

QString opacityPercentLabel(double opacity)
{
    const double normalized = PreferenceRules::normalized(opacity, PlayerLook::barBackgroundOpacityRule);
    // Rounding matters because the product can fall just under a whole number: 0.29 * 100 is
    // slightly less than 29 in a double, and cutting it off would show 28%.
    return QString::number(qint64(std::round(normalized * 100))) + QLatin1Char('%');
}

void setReadNowOverlayDefaultSize(AppState& state, ReadNowOverlayDefaultSize size)
{
    applyChoice(state, state.look().readNowOverlayDefaultSizeField(), Keys::defaultSize, size,
                QStringLiteral("Zero Zov default size set to ") + title(size).toLower() +
                    QStringLiteral(" for the next read."));
}

void setReadNowOverlayAutoMiniEnabled(AppState& state, bool enabled)
{
    applyFlag(state, state.look().readNowOverlayAutoMiniEnabledField(), Keys::autoMiniEnabled, enabled,
              enabled ? QStringLiteral("Zero Zov auto-mini enabled.")
                      : QStringLiteral("Zero Zov auto-mini disabled."),
              true);
}

void setReadNowOverlayExpansionMode(AppState& state, ReadNowOverlayExpansionMode mode)
{
    applyChoice(state, state.look().readNowOverlayExpansionModeField(), Keys::expansionMode, mode,
                QStringLiteral("Zero Zov idle restore set to ") + title(mode).toLower() + QLatin1Char('.'));
}

// Passes false for refresh: the choice is stored and confirmed, but the player isn't told to
// re-apply the state.
void setReadNowOverlaySizeTransitionEffect(AppState& state, ReadNowOverlaySizeTransitionEffect effect)
{
    applyChoice(state, state.look().readNowOverlaySizeTransitionEffectField(), Keys::sizeTransitionEffect,
                effect,
                QStringLiteral("Zero Zov size transition effect set to ") + title(effect).toLower() +
                    QLatin1Char('.'),
                false);
}

void setReadNowOverlayChromePressFeedbackEnabled(AppState& state, bool enabled)
{
    applyFlag(state, state.look().readNowOverlayChromePressFeedbackEnabledField(),
              Keys::chromePressFeedbackEnabled, enabled,
              enabled ? QStringLiteral("Zero Zov animations enabled.")
                      : QStringLiteral("Zero Zov animations disabled."),
              false);
}

void setReadNowOverlayAutoMiniDelaySeconds(AppState& state, double seconds)
{
    const auto& rule = PlayerLook::autoMiniDelaySecondsRule;
    // Normalized before anything else, so the field, the stored value and the sentence in the
    // status line describe the same delay, even when the input lay outside the rule.
    const double delay = PreferenceRules::normalized(seconds, rule);
    state.look().setReadNowOverlayAutoMiniDelaySeconds(delay);
    overlayDefaults(state).setDouble(Keys::autoMiniDelaySeconds, PreferenceRules::normalized(delay, rule));
    confirm(state, QStringLiteral("Zero Zov auto-mini delay set to ") + autoMiniDelayLabel(delay) +
                       QLatin1Char('.'));
    refreshPlayer(state);
}

void setReadNowOverlayBarBackgroundOpacity(AppState& state, double opacity)
{
    const double value = PreferenceRules::normalized(opacity, PlayerLook::barBackgroundOpacityRule);
    state.look().setReadNowOverlayBarBackgroundOpacity(value);
    overlayDefaults(state).setDouble(Keys::barBackgroundOpacity, value);
    confirm(state, QStringLiteral("Zero Zov player background opacity set to ") + opacityPercentLabel(value) +
                       QLatin1Char('.'));
    refreshPlayer(state);
}

void setReadNowOverlayBarOutlineStyle(AppState& state, ReadNowOverlayBarOutlineStyle style)
{
    applyChoice(state, state.look().readNowOverlayBarOutlineStyleField(), Keys::barOutlineStyle, style,
                QStringLiteral("Zero Zov player outline set to ") + title(style) + QLatin1Char('.'));
}

void setReadNowOverlayBarTheme(AppState& state, ReadNowBarTheme theme)
{
    applyChoice(state, state.look().readNowOverlayBarThemeField(), Keys::barTheme, theme,
                QStringLiteral("Zero Zov player theme set to ") + title(theme) + QLatin1Char('.'));
    // An open chooser follows the player's theme as well. This comes after applyChoice because the
    // chooser is given the state, which must already hold the new theme.
    state.services().readNowPlaybackConflictPresenter->refreshAppearance(state);
}

void setReadNowOverlayOuterStyle(AppState& state, ReadNowOuterStyle style)
{
    applyChoice(state, state.look().readNowOverlayOuterStyleField(), Keys::outerStyle, style,
                QStringLiteral("Zero Zov player finish set to ") + title(style).toLower() + QLatin1Char('.'));
}

// Gives no confirmation in the status line, as with the background blur below; the player's
// refresh is the response to the change.
void setReadNowOverlayFinishStrength(AppState& state, double strength)
{
    const auto& rule = PlayerLook::finishStrengthRule;
    PlayerLook& look = state.look();
    look.setReadNowOverlayFinishStrength(PreferenceRules::normalized(strength, rule));
    PreferenceStore& defaults = overlayDefaults(state);
    // Stores what the look holds after the set, not the raw argument, so preference and field
    // can't drift apart.
    defaults.setDouble(Keys::finishStrength,
                       PreferenceRules::normalized(look.readNowOverlayFinishStrength(), rule));
    // Each change also drops the value under the obsolete key, leaving the strength under its
    // current key.
    defaults.remove(obsoleteFinishStrengthTuningKey);
    refreshPlayer(state);
}

void setReadNowOverlayBackgroundBlur(AppState& state, double blur)
{
    const auto& rule = PlayerLook::backgroundBlurRule;
    PlayerLook& look = state.look();
    look.setReadNowOverlayBackgroundBlur(PreferenceRules::normalized(blur, rule));
    overlayDefaults(state).setDouble(Keys::backgroundBlur,
                                     PreferenceRules::normalized(look.readNowOverlayBackgroundBlur(), rule));
    refreshPlayer(state);
}

void toggleReadNowOverlayMiniStripInformation(AppState& state)
{
    PlayerLook& look = state.look();
    look.setReadNowOverlayMiniStripInformationExpanded(!look.readNowOverlayMiniStripInformationExpanded());
    // Reads the field back after flipping it, so the store receives the new state and not the one
    // before the toggle.
    overlayDefaults(state).setBool(Keys::miniStripInformationExpanded,
                                   look.readNowOverlayMiniStripInformationExpanded());
    refreshPlayer(state);
}

// Kept in the overlay store beside the floating player's own toggle, but under a separate key, so
// the two strips expand independently. The floating player isn't refreshed here.
void toggleMenuBarMiniStripInformation(AppState& state)
{
    PlayerLook& look = state.look();
    look.setMenuBarMiniStripInformationExpanded(!look.menuBarMiniStripInformationExpanded());
    overlayDefaults(state).setBool(Keys::menuBarMiniStripInformationExpanded,
                                   look.menuBarMiniStripInformationExpanded());
}

void setMenuBarStatusIcon(AppState& state, MenuBarStatusIcon icon)
{
    applyStatusItemChoice(state, state.look().menuBarStatusIconField(), Keys::menuBarStatusIcon, icon,
                          QStringLiteral("Tray icon set to "));
}

void setMenuBarStatusIconColor(AppState& state, MenuBarStatusIconColor color)
{
    applyStatusItemChoice(state, state.look().menuBarStatusIconColorField(), Keys::menuBarStatusIconColor,
                          color, QStringLiteral("Tray icon color set to "));
}

} // namespace vz::AppearanceSettings
