// The player's and the status item's look settings: what each operation stores, under which key, how it
// normalises, what it confirms and what it refreshes.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"

#include <cmath>
#include <limits>

namespace vz::test {
namespace {

namespace A = AppearanceSettings;

struct ChoiceCase {
    const char* name;
    std::function<void(AppState&)> apply;
    const char* key;
    PreferenceValue stored;
    const char* status; // nullptr: the status line is untouched
    QStringList calls;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList player{QStringLiteral("player")};

class AppearanceChoice : public SettingsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AppearanceChoice, storesConfirmsAndRefreshes)
{
    const ChoiceCase& c = GetParam();
    AppState& s = settingsState();
    c.apply(s);
    EXPECT_EQ(defaults->value(QString::fromUtf8(c.key)), c.stored);
    EXPECT_EQ(s.status().interactionStatus(),
              c.status ? QString::fromUtf8(c.status) : StatusTexts::initialInteractionStatus);
    EXPECT_EQ(log.calls, c.calls);
}

using D = ReadNowOverlayDefaultSize;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, AppearanceChoice,
    ::testing::Values(
        ChoiceCase{"default size icon pill",
                   [](AppState& s) { A::setReadNowOverlayDefaultSize(s, D::iconPill); },
                   "readNowOverlayDefaultSize", QStringLiteral("iconPill"),
                   "Zero Zov default size set to icon pill for the next read.", player},
        ChoiceCase{"default size huge reading",
                   [](AppState& s) { A::setReadNowOverlayDefaultSize(s, D::hugeReading); },
                   "readNowOverlayDefaultSize", QStringLiteral("hugeReading"),
                   "Zero Zov default size set to diva vazovud view for the next read.", player},
        ChoiceCase{"auto mini on", [](AppState& s) { A::setReadNowOverlayAutoMiniEnabled(s, true); },
                   "readNowOverlayAutoMiniEnabled", true, "Zero Zov auto-mini enabled.", player},
        ChoiceCase{"auto mini off", [](AppState& s) { A::setReadNowOverlayAutoMiniEnabled(s, false); },
                   "readNowOverlayAutoMiniEnabled", false, "Zero Zov auto-mini disabled.", player},
        ChoiceCase{
            "expansion button",
            [](AppState& s) { A::setReadNowOverlayExpansionMode(s, ReadNowOverlayExpansionMode::button); },
            "readNowOverlayExpansionMode", QStringLiteral("button"),
            "Zero Zov idle restore set to size button.", player},
        ChoiceCase{"transition standard, no refresh",
                   [](AppState& s) {
                       A::setReadNowOverlaySizeTransitionEffect(s,
                                                                ReadNowOverlaySizeTransitionEffect::standard);
                   },
                   "readNowOverlaySizeTransitionEffect",
                   QStringLiteral("standard"),
                   "Zero Zov size transition effect set to standard.",
                   {}},
        ChoiceCase{"animations off, no refresh",
                   [](AppState& s) { A::setReadNowOverlayChromePressFeedbackEnabled(s, false); },
                   "readNowOverlayChromePressFeedbackEnabled",
                   false,
                   "Zero Zov animations disabled.",
                   {}},
        ChoiceCase{
            "delay 0.4 is 1 second", [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, 0.4); },
            "readNowOverlayAutoMiniDelaySeconds", 1.0, "Zero Zov auto-mini delay set to 1 second.", player},
        ChoiceCase{"delay 300.7 is 5 minutes",
                   [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, 300.7); },
                   "readNowOverlayAutoMiniDelaySeconds", 300.0, "Zero Zov auto-mini delay set to 5 minutes.",
                   player},
        ChoiceCase{
            "delay 59.5 is 1 minute", [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, 59.5); },
            "readNowOverlayAutoMiniDelaySeconds", 60.0, "Zero Zov auto-mini delay set to 1 minute.", player},
        ChoiceCase{"delay 90", [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, 90); },
                   "readNowOverlayAutoMiniDelaySeconds", 90.0,
                   "Zero Zov auto-mini delay set to 1 minute 30 seconds.", player},
        ChoiceCase{"delay 121", [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, 121); },
                   "readNowOverlayAutoMiniDelaySeconds", 121.0,
                   "Zero Zov auto-mini delay set to 2 minutes 1 second.", player},
        ChoiceCase{"delay infinity is 10 seconds",
                   [](AppState& s) { A::setReadNowOverlayAutoMiniDelaySeconds(s, inf); },
                   "readNowOverlayAutoMiniDelaySeconds", 10.0, "Zero Zov auto-mini delay set to 10 seconds.",
                   player},
        ChoiceCase{"opacity 0.05 is 10%",
                   [](AppState& s) { A::setReadNowOverlayBarBackgroundOpacity(s, 0.05); },
                   "readNowOverlayMiniBarBackgroundOpacity", 0.1,
                   "Zero Zov player background opacity set to 10%.", player},
        ChoiceCase{"opacity 1.5 is 100%",
                   [](AppState& s) { A::setReadNowOverlayBarBackgroundOpacity(s, 1.5); },
                   "readNowOverlayMiniBarBackgroundOpacity", 1.0,
                   "Zero Zov player background opacity set to 100%.", player},
        ChoiceCase{"opacity 0.85", [](AppState& s) { A::setReadNowOverlayBarBackgroundOpacity(s, 0.85); },
                   "readNowOverlayMiniBarBackgroundOpacity", 0.85,
                   "Zero Zov player background opacity set to 85%.", player},
        ChoiceCase{
            "outline none",
            [](AppState& s) { A::setReadNowOverlayBarOutlineStyle(s, ReadNowOverlayBarOutlineStyle::none); },
            "readNowOverlayBarOutlineWidth", QStringLiteral("none"), "Zero Zov player outline set to None.",
            player},
        ChoiceCase{"theme ocean, chooser too",
                   [](AppState& s) { A::setReadNowOverlayBarTheme(s, ReadNowBarTheme::ocean); },
                   "readNowOverlayBarTheme",
                   QStringLiteral("ocean"),
                   "Zero Zov player theme set to Ocean \xF0\x9F\x8C\x8A.",
                   {QStringLiteral("player"), QStringLiteral("chooser")}},
        ChoiceCase{"theme already chosen still rewritten",
                   [](AppState& s) { A::setReadNowOverlayBarTheme(s, ReadNowBarTheme::macOSPlain); },
                   "readNowOverlayBarTheme",
                   QStringLiteral("macOSPlain"),
                   "Zero Zov player theme set to Desktop Plain.",
                   {QStringLiteral("player"), QStringLiteral("chooser")}},
        ChoiceCase{"finish depth is sheen",
                   [](AppState& s) { A::setReadNowOverlayOuterStyle(s, ReadNowOuterStyle::depth); },
                   "readNowOverlayOuterStyle", QStringLiteral("depth"),
                   "Zero Zov player finish set to sheen.", player},
        ChoiceCase{"finish strength 1.04, silent",
                   [](AppState& s) { A::setReadNowOverlayFinishStrength(s, 1.04); },
                   "readNowOverlayFinishStrength", 1.0, nullptr, player},
        ChoiceCase{"finish strength 0.2", [](AppState& s) { A::setReadNowOverlayFinishStrength(s, 0.2); },
                   "readNowOverlayFinishStrength", 0.6, nullptr, player},
        ChoiceCase{"finish strength 2.5", [](AppState& s) { A::setReadNowOverlayFinishStrength(s, 2.5); },
                   "readNowOverlayFinishStrength", 1.8, nullptr, player},
        ChoiceCase{"blur -1", [](AppState& s) { A::setReadNowOverlayBackgroundBlur(s, -1); },
                   "readNowOverlayBackgroundBlur", 0.0, nullptr, player},
        ChoiceCase{"blur 0.9", [](AppState& s) { A::setReadNowOverlayBackgroundBlur(s, 0.9); },
                   "readNowOverlayBackgroundBlur", 0.6, nullptr, player},
        ChoiceCase{"blur NaN", [](AppState& s) { A::setReadNowOverlayBackgroundBlur(s, nan); },
                   "readNowOverlayBackgroundBlur", 0.2, nullptr, player},
        ChoiceCase{"status icon",
                   [](AppState& s) { A::setMenuBarStatusIcon(s, MenuBarStatusIcon::headphones); },
                   "menuBarStatusIcon",
                   QStringLiteral("headphones"),
                   "Tray icon set to Headphones.",
                   {QStringLiteral("statusItem")}},
        ChoiceCase{"status icon colour",
                   [](AppState& s) { A::setMenuBarStatusIconColor(s, MenuBarStatusIconColor::darkPurple); },
                   "menuBarStatusIconColor",
                   QStringLiteral("darkPurple"),
                   "Tray icon color set to Dark Purple.",
                   {QStringLiteral("statusItem")}}),
    caseName);

TEST_F(SettingsTest, aNumberIsKeptInItsFieldAsWritten)
{
    AppState& s = settingsState();
    A::setReadNowOverlayFinishStrength(s, 1.04);
    EXPECT_DOUBLE_EQ(s.look().readNowOverlayFinishStrength(), 1.0);
    A::setReadNowOverlayAutoMiniDelaySeconds(s, 59.5);
    EXPECT_EQ(s.look().readNowOverlayAutoMiniDelaySeconds(), 60.0);
    A::setReadNowOverlayBackgroundBlur(s, nan);
    EXPECT_EQ(s.look().readNowOverlayBackgroundBlur(), 0.2);
}

TEST_F(SettingsTest, theFinishStrengthDropsItsEarlierKey)
{
    defaults->setDouble(A::obsoleteFinishStrengthTuningKey, 0.4);
    A::setReadNowOverlayFinishStrength(settingsState(), 1.3);
    EXPECT_FALSE(defaults->value(A::obsoleteFinishStrengthTuningKey));
}

TEST_F(SettingsTest, choosingTheCurrentStatusIconDoesNothing)
{
    AppState& s = settingsState();
    int notified = 0;
    QObject::connect(&s.look(), &PlayerLook::menuBarStatusIconChanged, [&] { ++notified; });
    A::setMenuBarStatusIcon(s, MenuBarStatusIcon::waveformAndPerson);
    A::setMenuBarStatusIconColor(s, MenuBarStatusIconColor::macOSDefaults);
    EXPECT_FALSE(defaults->value(PlayerLook::Keys::menuBarStatusIcon));
    EXPECT_FALSE(defaults->value(PlayerLook::Keys::menuBarStatusIconColor));
    EXPECT_EQ(s.status().interactionStatus(), StatusTexts::initialInteractionStatus);
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_EQ(notified, 0);
}

TEST_F(SettingsTest, anUnchangedChoiceNotifiesNobodyButIsStillWritten)
{
    AppState& s = settingsState();
    int notified = 0;
    QObject::connect(&s.look(), &PlayerLook::readNowOverlayOuterStyleChanged, [&] { ++notified; });
    A::setReadNowOverlayOuterStyle(s, ReadNowOuterStyle::satin); // the default
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(defaults->stringValue(PlayerLook::Keys::outerStyle), QStringLiteral("satin"));
    EXPECT_EQ(log.count(QStringLiteral("player")), 1);
}

TEST_F(SettingsTest, togglingTwiceRestoresFieldAndPreference)
{
    AppState& s = settingsState();
    A::toggleReadNowOverlayMiniStripInformation(s);
    A::toggleMenuBarMiniStripInformation(s);
    EXPECT_TRUE(s.look().readNowOverlayMiniStripInformationExpanded());
    EXPECT_EQ(defaults->boolValue(PlayerLook::Keys::menuBarMiniStripInformationExpanded), true);
    A::toggleReadNowOverlayMiniStripInformation(s);
    A::toggleMenuBarMiniStripInformation(s);
    EXPECT_FALSE(s.look().readNowOverlayMiniStripInformationExpanded());
    EXPECT_FALSE(s.look().menuBarMiniStripInformationExpanded());
    EXPECT_EQ(defaults->boolValue(PlayerLook::Keys::miniStripInformationExpanded), false);
    EXPECT_EQ(defaults->boolValue(PlayerLook::Keys::menuBarMiniStripInformationExpanded), false);
    // Only the player's own toggle refreshes it.
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("player"), QStringLiteral("player")}));
    EXPECT_EQ(s.status().interactionStatus(), StatusTexts::initialInteractionStatus);
}

TEST(AppearanceTitles, everyCaseHasATitle)
{
    for (const auto& [theme, name] : RawValues<ReadNowBarTheme>::names)
        EXPECT_FALSE(title(theme).isEmpty()) << name.data();
    for (const auto& [color, name] : RawValues<MenuBarStatusIconColor>::names)
        EXPECT_FALSE(title(color).isEmpty()) << name.data();
    EXPECT_EQ(title(ReadNowBarTheme::orvelsTheme), QString::fromUtf8("Doduv\xE2\x80\x99s Theme"));
}

} // namespace
} // namespace vz::test
