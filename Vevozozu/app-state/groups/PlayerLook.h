#pragma once
// The look and behaviour of the Zero Zov player and of the status item, as the user set them.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/detail/PreferenceRules.h"
#include "Vevozozu/app-state/records/PlayerLookRecords.h"

#include <functional>

namespace vz {

class PreferenceStore;

class PlayerLook : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(MenuBarStatusIcon, menuBarStatusIcon, setMenuBarStatusIcon)
    VZ_OBSERVABLE(MenuBarStatusIconColor, menuBarStatusIconColor, setMenuBarStatusIconColor)
    VZ_OBSERVABLE(ReadNowOverlayDefaultSize, readNowOverlayDefaultSize, setReadNowOverlayDefaultSize)
    VZ_OBSERVABLE(bool, readNowOverlayAutoMiniEnabled, setReadNowOverlayAutoMiniEnabled)
    VZ_OBSERVABLE(ReadNowOverlayExpansionMode, readNowOverlayExpansionMode, setReadNowOverlayExpansionMode)
    VZ_OBSERVABLE(bool, readNowOverlayMiniStripInformationExpanded,
                  setReadNowOverlayMiniStripInformationExpanded)
    VZ_OBSERVABLE(bool, menuBarMiniStripInformationExpanded, setMenuBarMiniStripInformationExpanded)
    VZ_OBSERVABLE(ReadNowOverlaySizeTransitionEffect, readNowOverlaySizeTransitionEffect,
                  setReadNowOverlaySizeTransitionEffect)
    VZ_OBSERVABLE(bool, readNowOverlayChromePressFeedbackEnabled, setReadNowOverlayChromePressFeedbackEnabled)
    VZ_OBSERVABLE(double, readNowOverlayAutoMiniDelaySeconds, setReadNowOverlayAutoMiniDelaySeconds)
    VZ_OBSERVABLE(double, readNowOverlayBarBackgroundOpacity, setReadNowOverlayBarBackgroundOpacity)
    VZ_OBSERVABLE(ReadNowOverlayBarOutlineStyle, readNowOverlayBarOutlineStyle,
                  setReadNowOverlayBarOutlineStyle)
    VZ_OBSERVABLE(ReadNowBarTheme, readNowOverlayBarTheme, setReadNowOverlayBarTheme)
    VZ_OBSERVABLE(ReadNowOuterStyle, readNowOverlayOuterStyle, setReadNowOverlayOuterStyle)
    VZ_OBSERVABLE(double, readNowOverlayFinishStrength, setReadNowOverlayFinishStrength)
    VZ_OBSERVABLE(double, readNowOverlayBackgroundBlur, setReadNowOverlayBackgroundBlur)

public:
    // statusIcon: the status item's icon and colour; overlay: the player's look and behaviour.
    PlayerLook(PreferenceStore& statusIcon, PreferenceStore& overlay, QObject* parent = nullptr);

    // The numeric settings' rules, shared with their setters.
    static constexpr PreferenceRules::NumberRule autoMiniDelaySecondsRule{10, 1, 300, 1};
    static constexpr PreferenceRules::NumberRule barBackgroundOpacityRule{1, 0.1, 1, 0};
    static constexpr PreferenceRules::NumberRule finishStrengthRule{1, 0.6, 1.8, 0.1};
    static constexpr PreferenceRules::NumberRule backgroundBlurRule{0.2, 0, 0.6, 0};

    struct Keys {
        static inline const QString menuBarStatusIcon = QStringLiteral("menuBarStatusIcon");
        static inline const QString menuBarStatusIconColor = QStringLiteral("menuBarStatusIconColor");
        static inline const QString defaultSize = QStringLiteral("readNowOverlayDefaultSize");
        static inline const QString autoMiniEnabled = QStringLiteral("readNowOverlayAutoMiniEnabled");
        static inline const QString expansionMode = QStringLiteral("readNowOverlayExpansionMode");
        static inline const QString miniStripInformationExpanded =
            QStringLiteral("readNowOverlayMiniStripInformationExpanded");
        static inline const QString menuBarMiniStripInformationExpanded =
            QStringLiteral("menuBarMiniStripInformationExpanded");
        static inline const QString sizeTransitionEffect =
            QStringLiteral("readNowOverlaySizeTransitionEffect");
        static inline const QString chromePressFeedbackEnabled =
            QStringLiteral("readNowOverlayChromePressFeedbackEnabled");
        static inline const QString autoMiniDelaySeconds =
            QStringLiteral("readNowOverlayAutoMiniDelaySeconds");
        static inline const QString barBackgroundOpacity =
            QStringLiteral("readNowOverlayMiniBarBackgroundOpacity");
        static inline const QString barOutlineStyle = QStringLiteral("readNowOverlayBarOutlineWidth");
        static inline const QString barTheme = QStringLiteral("readNowOverlayBarTheme");
        static inline const QString outerStyle = QStringLiteral("readNowOverlayOuterStyle");
        static inline const QString finishStrength = QStringLiteral("readNowOverlayFinishStrength");
        static inline const QString backgroundBlur = QStringLiteral("readNowOverlayBackgroundBlur");
    };
};

} // namespace vz
