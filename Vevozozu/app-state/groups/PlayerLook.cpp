#include "Vevozozu/app-state/groups/PlayerLook.h"

namespace vz {

using namespace PreferenceRules;
using L1 = QLatin1StringView;

PlayerLook::PlayerLook(PreferenceStore& statusIcon, PreferenceStore& overlay, QObject* parent)
    : QObject(parent)
{
    m_menuBarStatusIcon.initialize(choice(statusIcon, Keys::menuBarStatusIcon,
                                          MenuBarStatusIcon::waveformAndPerson,
                                          {{L1("waveformBadgeMicrophone"), L1("waveformAndPerson")}}));
    m_menuBarStatusIconColor.initialize(choice(statusIcon, Keys::menuBarStatusIconColor,
                                               MenuBarStatusIconColor::macOSDefaults,
                                               {{L1("white"), L1("macOSDefaults")}}));
    m_readNowOverlayDefaultSize.initialize(choice(overlay, Keys::defaultSize,
                                                  ReadNowOverlayDefaultSize::miniStrip,
                                                  {{L1("fullSize"), L1("miniStrip")}}));
    m_readNowOverlayAutoMiniEnabled.initialize(flag(overlay, Keys::autoMiniEnabled, false));
    m_readNowOverlayExpansionMode.initialize(
        choice(overlay, Keys::expansionMode, ReadNowOverlayExpansionMode::hover));
    m_readNowOverlayMiniStripInformationExpanded.initialize(
        flag(overlay, Keys::miniStripInformationExpanded, false));
    m_menuBarMiniStripInformationExpanded.initialize(
        flag(overlay, Keys::menuBarMiniStripInformationExpanded, false));
    m_readNowOverlaySizeTransitionEffect.initialize(
        choice(overlay, Keys::sizeTransitionEffect, ReadNowOverlaySizeTransitionEffect::accentPulse));
    m_readNowOverlayChromePressFeedbackEnabled.initialize(
        flag(overlay, Keys::chromePressFeedbackEnabled, true));
    m_readNowOverlayAutoMiniDelaySeconds.initialize(
        number(overlay, Keys::autoMiniDelaySeconds, autoMiniDelaySecondsRule));
    m_readNowOverlayBarBackgroundOpacity.initialize(
        number(overlay, Keys::barBackgroundOpacity, barBackgroundOpacityRule));
    m_readNowOverlayBarOutlineStyle.initialize(
        choice(overlay, Keys::barOutlineStyle, ReadNowOverlayBarOutlineStyle::standard));
    m_readNowOverlayBarTheme.initialize(choice(overlay, Keys::barTheme, ReadNowBarTheme::macOSPlain));
    m_readNowOverlayOuterStyle.initialize(choice(overlay, Keys::outerStyle, ReadNowOuterStyle::satin));
    m_readNowOverlayFinishStrength.initialize(number(overlay, Keys::finishStrength, finishStrengthRule));
    m_readNowOverlayBackgroundBlur.initialize(number(overlay, Keys::backgroundBlur, backgroundBlurRule));
}

} // namespace vz
