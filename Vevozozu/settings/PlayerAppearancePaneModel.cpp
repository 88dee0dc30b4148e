/*
 * Presents the floating player's look as raw values, labels, explanations and option lists, read
 * from the look group of AppState on each call. Choices come back as text or numbers and go
 * through AppearanceSettings, with enum text matched to a case first and dropped if unknown. The
 * default size steers much of the rest: it decides whether Auto-Mini is available, whether Idle
 * Restore applies and which explanation is shown. Settings that do not apply are reported as
 * unavailable while their stored values are kept, so they count again once the default size or
 * finish allows it. The Auto-Mini delay is typed as free text and has its own parse and commit
 * path.
 */
#include "Vevozozu/settings/PlayerAppearancePaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/player-views/ReadNowOuterShellStyle.h"

#include <array>
#include <cmath>

namespace vz {

namespace {

using Size = ReadNowOverlayDefaultSize;
using Outline = ReadNowOverlayBarOutlineStyle;
using Finish = ReadNowOuterStyle;
using Expansion = ReadNowOverlayExpansionMode;
using Effect = ReadNowOverlaySizeTransitionEffect;

// Short description for an option tile, handed to options() as a function pointer by both outline
// lists. The switch has no default label, which lets a compiler warn when a new style is not
// handled; the empty return serves values outside the listed cases.
QString outlineSummary(Outline style)
{
    switch (style) {
    case Outline::standard:
        return QStringLiteral("one-point theme-colored outline");
    case Outline::medium:
        return QStringLiteral("two-point theme-colored outline");
    case Outline::thick:
        return QStringLiteral("three-point theme-colored outline");
    case Outline::heavy:
        return QStringLiteral("four-point theme-colored outline");
    case Outline::quiet:
        return QStringLiteral("fine, lower-contrast boundary");
    case Outline::none:
        return QStringLiteral("no theme-colored outer outline");
    }
    return {};
}

// Counterpart of outlineSummary for finishOptions. Its wording is separate from finishExplanation,
// so a new finish needs a text in both switches.
QString finishSummary(Finish finish)
{
    switch (finish) {
    case Finish::plain:
        return QStringLiteral("clean solid surface");
    case Finish::depth:
        return QStringLiteral("gentle, even depth");
    case Finish::glass:
        return QStringLiteral("defined depth and inner rim");
    case Finish::glassFineRim:
        return QStringLiteral("softer depth and a finer rim");
    case Finish::sheenDiffused:
        return QStringLiteral("broad, soft depth without a rim");
    case Finish::satin:
        return QStringLiteral("soft, low-contrast depth");
    }
    return {};
}

// Gives the setters one way to parse enum text. An empty result means the text matches no case,
// and the callers then leave the state untouched.
template <HasRawValues E> std::optional<E> caseNamed(const QString& value)
{
    return fromRawValue<E>(value);
}

} // namespace

PlayerAppearancePaneModel::PlayerAppearancePaneModel(AppState& state, QObject* parent)
    : SettingsPaneModel(parent), m_state(&state)
{
    observe({&state.look()});
}

// Typed form of the default size for the switches and comparisons in this class; defaultSize()
// gives the same value as text.
ReadNowOverlayDefaultSize PlayerAppearancePaneModel::currentDefaultSize() const
{
    return m_state->look().readNowOverlayDefaultSize();
}

QString PlayerAppearancePaneModel::defaultSize() const
{
    return rawValue(currentDefaultSize());
}

QVariantList PlayerAppearancePaneModel::defaultSizeOptions()
{
    // The array fixes the order of the options, and the second argument names miniStrip as the
    // default.
    return options(std::array{Size::hugeReading, Size::miniStrip, Size::iconPill}, Size::miniStrip);
}

double PlayerAppearancePaneModel::backgroundOpacity() const
{
    return m_state->look().readNowOverlayBarBackgroundOpacity();
}

QString PlayerAppearancePaneModel::backgroundOpacityLabel() const
{
    return AppearanceSettings::opacityPercentLabel(backgroundOpacity());
}

QString PlayerAppearancePaneModel::backgroundOpacityDefaultCaption()
{
    return withDefaultMark(QStringLiteral("100%"));
}

double PlayerAppearancePaneModel::backgroundBlur() const
{
    return m_state->look().readNowOverlayBackgroundBlur();
}

QString PlayerAppearancePaneModel::backgroundBlurLabel() const
{
    // The vz:: prefix is required: inside the class the plain name finds this member, which takes
    // no argument and hides the free function.
    return vz::backgroundBlurLabel(backgroundBlur());
}

QString PlayerAppearancePaneModel::backgroundBlurDefaultCaption()
{
    // Runs the default of 0.2 through the same formatter as the live label, so both texts keep one
    // format.
    return withDefaultMark(vz::backgroundBlurLabel(0.2));
}

QString PlayerAppearancePaneModel::outlineStyle() const
{
    return rawValue(m_state->look().readNowOverlayBarOutlineStyle());
}

QString PlayerAppearancePaneModel::outlineExplanation() const
{
    // Only the second sentence depends on the style. A value outside the cases would leave it
    // empty and return the opening sentence alone.
    QString sentence;
    switch (m_state->look().readNowOverlayBarOutlineStyle()) {
    case Outline::standard:
        sentence = QStringLiteral("Uses the standard one-point theme-colored outer outline.");
        break;
    case Outline::medium:
        sentence = QStringLiteral("Uses a more visible two-point theme-colored outer outline.");
        break;
    case Outline::thick:
        sentence = QStringLiteral("Uses a strong three-point theme-colored outer outline.");
        break;
    case Outline::heavy:
        sentence = QStringLiteral("Uses the boldest four-point theme-colored outer outline.");
        break;
    case Outline::quiet:
        sentence =
            QStringLiteral("Uses a fine, lower-contrast theme-colored boundary that strengthens gradually "
                           "at very low shell opacity.");
        break;
    case Outline::none:
        sentence = QStringLiteral("Removes the theme-colored outer outline. The selected Player Finish still "
                                  "applies inside the shell.");
        break;
    }
    return QStringLiteral("Applies to Diva Vazovud, Mini Strip, and Icon Pill. ") + sentence;
}

QVariantList PlayerAppearancePaneModel::outlineOptions()
{
    return options(std::array{Outline::standard, Outline::medium, Outline::thick, Outline::heavy},
                   Outline::standard, &outlineSummary);
}

QVariantList PlayerAppearancePaneModel::outlineExperimentalOptions()
{
    // Holds the two styles left out of outlineOptions, so together the lists cover the six cases
    // the switches handle. The default passed is still standard, which is not in this list.
    return options(std::array{Outline::quiet, Outline::none}, Outline::standard, &outlineSummary);
}

QString PlayerAppearancePaneModel::outerStyle() const
{
    return rawValue(m_state->look().readNowOverlayOuterStyle());
}

QString PlayerAppearancePaneModel::finishExplanation() const
{
    QString sentence;
    switch (m_state->look().readNowOverlayOuterStyle()) {
    case Finish::plain:
        sentence = QStringLiteral("Uses a clean, solid player surface.");
        break;
    case Finish::depth:
        sentence = QStringLiteral("Adds gentle depth from top to bottom.");
        break;
    case Finish::glass:
        sentence = QStringLiteral("Adds the most defined depth and a crisp inner rim.");
        break;
    case Finish::glassFineRim:
        sentence =
            QStringLiteral("Uses softer depth and a finer inner rim, keeping the glass character without "
                           "looking outlined. A gentler version of Glass.");
        break;
    case Finish::sheenDiffused:
        sentence = QStringLiteral("Spreads a softer, broader depth across the player with no inner rim. A "
                                  "gentler version of Sheen.");
        break;
    case Finish::satin:
        sentence = QStringLiteral(
            "Adds very soft, low-contrast depth with no distinct edge. This is the gentlest finish.");
        break;
    }
    return QStringLiteral(
               "Applies inside the shell at every player size and never adds an outside shadow or glow. ") +
           sentence;
}

QVariantList PlayerAppearancePaneModel::finishOptions()
{
    // The order is chosen by hand, from plain to glass, and does not follow the default, satin,
    // which stands second. A new finish has to be added here to be offered.
    return options(std::array{Finish::plain, Finish::satin, Finish::sheenDiffused, Finish::depth,
                              Finish::glassFineRim, Finish::glass},
                   Finish::satin, &finishSummary);
}

double PlayerAppearancePaneModel::finishStrength() const
{
    return m_state->look().readNowOverlayFinishStrength();
}

QString PlayerAppearancePaneModel::finishStrengthLabel() const
{
    return vz::finishStrengthLabel(finishStrength());
}

QString PlayerAppearancePaneModel::finishStrengthDefaultCaption()
{
    // A strength of 1.0 stands for the tuned default, and it is formatted like the live value so
    // the caption and label can be compared.
    return withDefaultMark(vz::finishStrengthLabel(1.0));
}

bool PlayerAppearancePaneModel::finishStrengthEnabled() const
{
    // Plain has no lighting for the strength to act on. The stored strength is not reset, so it
    // applies again when another finish is chosen.
    return m_state->look().readNowOverlayOuterStyle() != Finish::plain;
}

QString PlayerAppearancePaneModel::finishStrengthExplanation() const
{
    if (!finishStrengthEnabled())
        return QStringLiteral(
            "Plain has no lighting to strengthen. Choose another Player Finish to adjust it.");
    return QStringLiteral(
        "Makes the selected finish subtler or stronger than its tuned default. Each theme, and "
        "Light or Dark Mode for Desktop Plain, keeps its own default.");
}

bool PlayerAppearancePaneModel::isAutoMiniEffectivelyEnabled() const
{
    // Combines the stored switch with the default size. With Icon Pill as the default this is
    // false even if the switch is stored as on, and the stored value reappears when the default
    // size changes.
    return currentDefaultSize() != Size::iconPill && m_state->look().readNowOverlayAutoMiniEnabled();
}

bool PlayerAppearancePaneModel::autoMiniAvailable() const
{
    return currentDefaultSize() != Size::iconPill;
}

QString PlayerAppearancePaneModel::autoMiniExplanation() const
{
    // Chosen by default size alone, so the text stays the same whether Auto-Mini is switched on or
    // off.
    switch (currentDefaultSize()) {
    case Size::hugeReading:
        return QStringLiteral(
            "Never changes Diva Vazovud View. When you manually switch to Mini Strip, it shrinks "
            "to Icon Pill after the pointer has been away for the configured delay.");
    case Size::miniStrip:
        return QStringLiteral("Shrinks only the floating Mini Strip after the pointer has been away for the "
                              "configured delay. The player can still be resized manually between available "
                              "presentations when Auto-Mini is off.");
    case Size::iconPill:
        return QStringLiteral(
            "Unavailable while Icon Pill is the default because it is already the smallest "
            "floating player. Your previous Auto-Mini choice is restored when you choose Diva "
            "Vazovud View or Mini Strip as the default.");
    }
    return {};
}

double PlayerAppearancePaneModel::autoMiniDelaySeconds() const
{
    return m_state->look().readNowOverlayAutoMiniDelaySeconds();
}

QString PlayerAppearancePaneModel::autoMiniDelayCaption() const
{
    const auto secondsText = [](qint64 n) { return QString::number(n) + QStringLiteral(" seconds"); };
    const double delay = autoMiniDelaySeconds();
    // llround has no dependable result for NaN or infinity, so those show as 10. Finite delays are
    // rounded to the nearest second, for example 12.4 to 12.
    const qint64 n = std::isfinite(delay) ? qint64(std::llround(delay)) : 10;
    QString caption = withDefaultMark(secondsText(n));
    // Compares the texts after rounding, so a delay of 9.6 counts as 10 and adds nothing. A delay
    // of 12 gives the marked "12 seconds" followed by ": 10 seconds".
    if (secondsText(n) != secondsText(10))
        caption += QStringLiteral(": ") + secondsText(10);
    return caption;
}

QString PlayerAppearancePaneModel::autoMiniDelayExplanation() const
{
    switch (currentDefaultSize()) {
    case Size::hugeReading:
        return QStringLiteral(
            "This delay applies after you manually switch from Diva Vazovud View to Mini Strip "
            "and the pointer is away. Enter a whole number from 1 to 300 seconds.");
    case Size::miniStrip:
        return QStringLiteral("Enter a whole-number delay from 1 to 300 seconds.");
    case Size::iconPill:
        return QStringLiteral("Unavailable while Icon Pill is the default view.");
    }
    return {};
}

QString PlayerAppearancePaneModel::idleRestore() const
{
    return rawValue(m_state->look().readNowOverlayExpansionMode());
}

QVariantList PlayerAppearancePaneModel::idleRestoreOptions()
{
    return options(std::array{Expansion::hover, Expansion::button}, Expansion::hover);
}

bool PlayerAppearancePaneModel::idleRestoreEnabled() const
{
    // Idle Restore matters only where a Mini Strip can collapse by itself. Once the size is known
    // to be miniStrip, the second test comes down to the stored Auto-Mini switch.
    return currentDefaultSize() == Size::miniStrip && isAutoMiniEffectivelyEnabled();
}

QString PlayerAppearancePaneModel::idleRestoreExplanation() const
{
    const Size size = currentDefaultSize();
    // The size has to be tested before Auto-Mini. With Icon Pill as the default, Auto-Mini also
    // counts as off, and the reverse order would give that as the reason instead of the size.
    if (size != Size::miniStrip)
        return QStringLiteral("Unavailable while ") + title(size) +
               QStringLiteral(
                   " is the default view because only an automatically collapsed Mini Strip can be "
                   "restored.");
    if (!isAutoMiniEffectivelyEnabled())
        return QStringLiteral("Unavailable while Auto-Mini is off because the player does not automatically "
                              "collapse. Your Idle Restore choice is kept for when Auto-Mini is on.");
    // From here on Idle Restore is in effect, so the text describes the stored mode: button has
    // its own sentence and any other mode gets the hover text.
    if (m_state->look().readNowOverlayExpansionMode() == Expansion::button)
        return QStringLiteral("Keeps the automatically idled bar small until its size control is clicked.");
    return QStringLiteral(
        "Restores the configured default size as soon as the pointer returns to an automatically idled bar.");
}

QString PlayerAppearancePaneModel::sizeTransitionEffect() const
{
    return rawValue(m_state->look().readNowOverlaySizeTransitionEffect());
}

QVariantList PlayerAppearancePaneModel::sizeTransitionEffectOptions()
{
    return options(std::array{Effect::standard, Effect::accentPulse}, Effect::accentPulse);
}

bool PlayerAppearancePaneModel::showAnimations() const
{
    // The animations switch is backed by the press feedback flag, the same one setShowAnimations
    // writes.
    return m_state->look().readNowOverlayChromePressFeedbackEnabled();
}

QString PlayerAppearancePaneModel::autoMiniDelayDraftText(double seconds)
{
    // The delay is normalized by the PlayerLook rule before the cast, which then drops any
    // remaining fraction so the field holds whole digits only.
    return QString::number(
        qint64(PreferenceRules::normalized(seconds, PlayerLook::autoMiniDelaySecondsRule)));
}

// Parses what was typed into the delay field. An empty result means the draft is no whole number
// and the caller should keep its value; a number out of range is moved to the nearest limit
// instead. So " 45 " gives 45, "500" gives 300 and "-5" gives 1, while "4.5" and "abc" give
// nothing.
std::optional<double> PlayerAppearancePaneModel::autoMiniDelayFromDraft(const QString& draft)
{
    const QString text = draft.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Skips one leading sign. The text is known to be non-empty here, which front() requires. A
    // second sign, as in "--5", fails the digit test below.
    qsizetype digitsFrom = text.front() == u'+' || text.front() == u'-' ? 1 : 0;
    // A sign with no digits after it would pass the loop without a single check, so it is turned
    // away first.
    if (digitsFrom == text.size())
        return std::nullopt;
    // Accepts ASCII digits only, which rules out inner spaces, separators, decimal points and
    // digits of other scripts before the conversion.
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    bool ok = false;
    // After the digit check only the size can make this fail. A draft of twenty nines is therefore
    // rejected and keeps the old delay, whereas 1000000 fits and becomes 300.
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt; // beyond 64 bits
    // Zero and negative numbers end up at 1, the lower limit named in the explanation texts.
    if (n <= 1)
        return 1;
    return n > 300 ? 300 : double(n);
}

void PlayerAppearancePaneModel::setDefaultSize(const QString& value)
{
    // Only the default size is written. Auto-Mini and Idle Restore keep their stored values, and
    // their availability follows from the new size at the next read.
    if (const auto size = caseNamed<Size>(value))
        AppearanceSettings::setReadNowOverlayDefaultSize(*m_state, *size);
}

void PlayerAppearancePaneModel::setBackgroundOpacity(double opacity)
{
    AppearanceSettings::setReadNowOverlayBarBackgroundOpacity(*m_state, opacity);
}

void PlayerAppearancePaneModel::setBackgroundBlur(double blur)
{
    AppearanceSettings::setReadNowOverlayBackgroundBlur(*m_state, blur);
}

void PlayerAppearancePaneModel::setOutlineStyle(const QString& value)
{
    if (const auto style = caseNamed<Outline>(value))
        AppearanceSettings::setReadNowOverlayBarOutlineStyle(*m_state, *style);
}

void PlayerAppearancePaneModel::setOuterStyle(const QString& value)
{
    if (const auto style = caseNamed<Finish>(value))
        AppearanceSettings::setReadNowOverlayOuterStyle(*m_state, *style);
}

void PlayerAppearancePaneModel::setFinishStrength(double strength)
{
    AppearanceSettings::setReadNowOverlayFinishStrength(*m_state, strength);
}

void PlayerAppearancePaneModel::setAutoMini(bool enabled)
{
    // Ignored while Icon Pill is the default, so the earlier Auto-Mini choice survives and can
    // come back with another size.
    if (autoMiniAvailable())
        AppearanceSettings::setReadNowOverlayAutoMiniEnabled(*m_state, enabled);
}

// Applies the typed delay and returns the text the field should show next. With a delay of 10, the
// draft "abc" stores nothing and gives back the text for 10, so a bad entry is replaced by the
// value in force; the draft "500" passes 300 to the setter.
QString PlayerAppearancePaneModel::commitAutoMiniDelay(const QString& draft)
{
    const double current = autoMiniDelaySeconds();
    const double value = autoMiniDelayFromDraft(draft).value_or(current);
    // Exact comparison is enough: a parsed delay is a small whole number that a double holds
    // exactly, and a rejected draft carries the current value over.
    if (value != current)
        AppearanceSettings::setReadNowOverlayAutoMiniDelaySeconds(*m_state, value);
    return autoMiniDelayDraftText(value);
}

void PlayerAppearancePaneModel::setIdleRestore(const QString& value)
{
    // Does not ask idleRestoreEnabled, so a mode can be stored while it has no effect and is used
    // once Mini Strip and Auto-Mini are both active.
    if (const auto mode = caseNamed<Expansion>(value))
        AppearanceSettings::setReadNowOverlayExpansionMode(*m_state, *mode);
}

void PlayerAppearancePaneModel::setSizeTransitionEffect(const QString& value)
{
    if (const auto effect = caseNamed<Effect>(value))
        AppearanceSettings::setReadNowOverlaySizeTransitionEffect(*m_state, *effect);
}

void PlayerAppearancePaneModel::setShowAnimations(bool enabled)
{
    AppearanceSettings::setReadNowOverlayChromePressFeedbackEnabled(*m_state, enabled);
}

} // namespace vz
