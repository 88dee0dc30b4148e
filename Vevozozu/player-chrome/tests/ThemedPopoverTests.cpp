// The themed popover: what dressing each theme takes, the action list's focus rules and the window level,
// then the themed controls offscreen with and without a palette.

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/ReadNowThemedPopoverPalette.h"
#include "Vevozozu/player-chrome/detail/ReadNowPopoverChromeAppearanceBridge.h"
#include "Vevozozu/player-chrome/detail/ReadNowThemedPopoverControls.h"
#include "Vevozozu/player-views/ReadNowThemes.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QSignalSpy>

namespace vz {
namespace {

using Source = ReadNowPopoverChromeAppearanceSource;
using CS = ReadNowBarThemeColorSource;

TEST(ThemedPopoverChromeTest, eachColourSourceGetsItsSurfaceSchemeAndWindowAppearance)
{
    // A platform-native theme yields no recipe at all, which callers take as "leave the content
    // alone".
    EXPECT_FALSE(readNowThemedPopoverChrome(ReadNowThemePresentation::platformNative()));
    // The same appearance serves all three rows, so any difference between the recipes comes from
    // the colour source.
    const ReadNowBarAppearance& look = readNowBarTheme::appearance(ReadNowBarTheme::hearth);
    struct Case {
        CS source;
        bool material, light;
        Source window;
    } cases[] = {
        {CS::systemMatched, true, false, Source::inherited},
        {CS::fixed, false, true, Source::applicationEffective},
        {CS::fixedWithSystemAccent, false, true, Source::applicationEffective},
    };
    for (const auto& c : cases) {
        const auto recipe = readNowThemedPopoverChrome(ReadNowThemePresentation::custom(look, c.source));
        // The recipe is optional and is dereferenced below, so the test must stop here if it is
        // empty.
        ASSERT_TRUE(recipe) << int(c.source);
        EXPECT_EQ(recipe->palette.surfaceIsMaterial(), c.material) << int(c.source);
        EXPECT_EQ(recipe->forcesLightColorScheme, c.light) << int(c.source);
        EXPECT_EQ(recipe->appearanceSource, c.window) << int(c.source);
        // The palette hands the theme's roles on unchanged.
        EXPECT_EQ(recipe->palette.barBackground(), look.barBackground);
        EXPECT_EQ(recipe->palette.destructive(), look.destructive);
    }
}

TEST(ThemedPopoverChromeTest, rowsFocusByStyleAndAPopoverIsRaisedAboveItsParentButNeverLowered)
{
    using S = ReadNowThemedActionListInteractionStyle;
    using P = ReadNowThemedActionListFocusPolicy;
    // The first flag says whether a row can take the focus, the second whether it shows that it
    // has it. The middle style separates the two: focus without a ring.
    EXPECT_EQ(P::forStyle(S::keyboardAccessible), (P{true, true}));
    EXPECT_EQ(P::forStyle(S::keyboardAccessibleWithoutFocusEffect), (P{true, false}));
    EXPECT_EQ(P::forStyle(S::pointerOnly), (P{false, false}));

    struct Case {
        int current;
        std::optional<int> parent;
        // With a parent the floor is one above it, and without one it is 102; the result is the
        // larger of that floor and the current level. So 0 over a parent at 3 becomes 4, 10 over
        // the same parent stays 10, and 200 without a parent stays 200.
        int level;
    } cases[] = {{0, 3, 4}, {0, std::nullopt, 102}, {200, std::nullopt, 200}, {10, 3, 10}, {0, 101, 102}};
    for (const auto& c : cases)
        EXPECT_EQ(readNowPopoverWindowLevel(c.current, c.parent), c.level) << c.current;
}

struct ThemedViewTest : ::testing::Test {
    ThemedViewTest()
    {
        // The themed controls need no player, so the fixture is told not to provide one. This, the
        // module folder and the type registration are all in place before a test loads its first
        // QML file.
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
        registerReadNowPlayerChromeQmlModule();
    }
    ReadNowThemeColors* palette(const char* theme) { return themes.colors(QString::fromLatin1(theme)); }
    // The property defaults to color; the dismiss button is read through its tint instead.
    QColor colour(QQuickItem* item, const char* property = "color")
    {
        return item->property(property).value<QColor>();
    }
    testing::ViewFixture view;
    // It is built from the system object inside view, so it has to be declared after view. It is
    // then also destroyed before it.
    ReadNowThemes themes{&view.system}; // the same colours the views resolve
};

TEST_F(ThemedViewTest, theActionListRunsEnabledRowsOnlyAndDrawsInThePaletteOrTheDesktopColours)
{
    // Each action notes its name in the recorder's object name.
    QObject recorder;
    // The script is a function that takes the recorder, so both actions close over the same
    // object. Each run adds to the name, so a second or an unwanted call would show as extra text.
    QJSValue make =
        view.engine.evaluate(QStringLiteral("(function(rec) { return ["
                                            " {title: 'Play', systemImage: 'play.fill', isEnabled: true, "
                                            "action: function() { rec.objectName += 'play;' }},"
                                            " {title: 'Remove', systemImage: '', isEnabled: false, action: "
                                            "function() { rec.objectName += 'remove;' }}] })"));
    QJSValue rec = view.engine.newQObject(&recorder);
    QQmlEngine::setObjectOwnership(&recorder,
                                   QQmlEngine::CppOwnership); // a stack object, never the collector's
    const QJSValue list = make.call({rec});
    // The empty name runs the list without a palette, the other with one. Both passes use the same
    // list of actions.
    for (const char* theme : {"", "hearth"}) {
        QVariantMap properties{{"actions", QVariant::fromValue(list)}, {"width", 220}};
        if (*theme)
            properties.insert("themedPalette", QVariant::fromValue<QObject*>(palette(theme)));
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowThemedActionList.qml"), properties, QSize(220, 120)));
        ASSERT_EQ(list.property("length").toInt(), 2) << list.toString().toStdString();
        QQuickItem* play = view.item("readNowThemedAction.0");
        QQuickItem* remove = view.item("readNowThemedAction.1");
        ASSERT_TRUE(play && remove);
        const auto titles = view.items(QStringLiteral("readNowThemedActionTitle"));
        ASSERT_EQ(titles.size(), 2);
        // Without a palette the expected colours are the system ones, read from the macOSPlain
        // entry; with one they are the theme's own.
        ReadNowThemeColors* expected = *theme ? palette(theme) : palette("macOSPlain");
        EXPECT_EQ(colour(titles[0]), *theme ? expected->primaryText() : expected->systemPrimary()) << theme;
        // A disabled title is the secondary colour at 65 percent of its own alpha. A secondary
        // alpha of 0.5, say, would give 0.325, and 0.01 either way is allowed for colour rounding.
        EXPECT_NEAR(colour(titles[1]).alphaF(),
                    0.65 * (*theme ? expected->secondaryText() : expected->systemSecondary()).alphaF(), 0.01);
        const auto fills = view.items(QStringLiteral("readNowThemedActionFill"));
        EXPECT_NEAR(colour(fills[0]).alphaF(),
                    0.1 * (*theme ? expected->accent() : expected->systemAccent()).alphaF(), 0.01)
            << "the accent fill shows without hover";
        EXPECT_EQ(colour(fills[1]).alphaF(), 0) << "a disabled row lies on a clear fill";

        // Both rows are clicked, but the disabled one must not run its action, so the text ends at
        // "play;".
        view.click(play);
        view.click(remove);
        EXPECT_EQ(recorder.objectName(), "play;") << theme;
        // The text is emptied so that the second theme starts from nothing. The root is deleted
        // for the same reason, before the next load.
        recorder.setObjectName({});
        delete view.root;
        view.root = nullptr;
    }
}

TEST_F(ThemedViewTest, pointerOnlyRowsAreSkippedByTabAndOnlyTheFullStyleShowsAFocusRing)
{
    const QJSValue actions = view.engine.evaluate(QStringLiteral("[{title: 'One', action: function() {}}]"));
    struct Case {
        const char* style;
        bool focusable, ring;
    } cases[] = {{"keyboardAccessible", true, true},
                 {"keyboardAccessibleWithoutFocusEffect", true, false},
                 {"pointerOnly", false, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowThemedActionList.qml"),
                              {{"actions", QVariant::fromValue(actions)}, {"interactionStyle", c.style}},
                              QSize(200, 60)));
        // Taking part in Tab order is the difference between pointerOnly and the two keyboard
        // styles.
        QQuickItem* row = view.item("readNowThemedAction.0");
        EXPECT_EQ(row->activeFocusOnTab(), c.focusable) << c.style;
        if (c.focusable) {
            // The row is focused with the Tab reason, as the keyboard would do it. The middle
            // style must then hold the active focus while its ring still reports that it is not
            // focused.
            row->forceActiveFocus(Qt::TabFocusReason);
            view.settle();
            EXPECT_TRUE(row->hasActiveFocus()) << c.style;
            EXPECT_EQ(view.item("readNowThemedActionFocusRing")->property("focused").toBool(), c.ring)
                << c.style;
        }
        delete view.root;
        view.root = nullptr;
    }
}

TEST_F(ThemedViewTest, theDismissButtonAndThePlaceholderUseTheSecondaryColourAndTheirTexts)
{
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowThemedPopoverDismissButton.qml"),
                          {{"accessibilityLabel", "Close"},
                           {"help", "Close the list"},
                           {"themedPalette", QVariant::fromValue<QObject*>(palette("ocean"))}}));
    // The signal is declared in QML, so there is no C++ member to point to and the spy has to look
    // it up by name.
    QSignalSpy dismissed(view.root, SIGNAL(action()));
    EXPECT_EQ(view.root->width(), 24);
    // The button stays out of Tab order, although a click on it works.
    EXPECT_FALSE(view.root->activeFocusOnTab());
    EXPECT_EQ(colour(view.root, "tint"), palette("ocean")->secondaryText());
    view.click(view.root);
    EXPECT_EQ(dismissed.count(), 1);
    delete view.root;
    view.root = nullptr;

    // The placeholder lies over a field, shows while asked to and lets clicks through to the field.
    QQmlComponent field(&view.engine);
    // The placeholder's visibility hangs on the length of the field's text, so typing one letter
    // is enough to hide it.
    field.setData(
        "import QtQuick\nimport Vevozozu.PlayerChrome\n"
        "TextInput { width: 200; height: 24; property bool empty: text.length === 0\n"
        "  ReadNowThemedFieldPlaceholder { placeholder: 'Search voices'; isVisible: parent.empty } }",
        QUrl(QStringLiteral("qrc:/test/Field.qml")));
    std::unique_ptr<QObject> object(field.create());
    ASSERT_TRUE(object) << field.errorString().toStdString();
    auto* input = qobject_cast<QQuickItem*>(object.get());
    // This scene is built by hand, but its window is put in the fixture so that item, centre and
    // settle work on it as on a loaded view.
    view.window = std::make_unique<QQuickWindow>();
    view.window->resize(200, 24);
    // This sets the visual parent alone. The unique_ptr goes on owning the field, which is why the
    // field is taken out of the window again at the end.
    input->setParentItem(view.window->contentItem());
    view.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window.get()));
    QQuickItem* placeholder = view.item("readNowThemedFieldPlaceholder");
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(colour(placeholder), palette("macOSPlain")->systemSecondary());
    // Accessible.name is an attached property, so the lookup needs the field's QML context to
    // resolve the name.
    EXPECT_EQ(QQmlProperty(input, QStringLiteral("Accessible.name"), qmlContext(input)).read().toString(),
              "Search voices")
        << "the placeholder names the field";
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, view.centre(placeholder));
    EXPECT_TRUE(input->hasActiveFocus()) << "the click reached the field";
    // The key goes to the window and reaches the field only because the click before it gave the
    // field the focus. The text then has one letter and the placeholder must hide.
    QTest::keyClick(view.window.get(), Qt::Key_A);
    view.settle();
    EXPECT_FALSE(placeholder->isVisible());
    input->setParentItem(nullptr);
}

TEST_F(ThemedViewTest, theChromeDressesCustomThemesAndLeavesPlatformNativeContentAlone)
{
    struct Case {
        const char* theme;
        bool themed;
    } cases[] = {{"macOSPlain", false}, {"hearth", true}, {"macLight", true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowThemedPopoverChrome.qml"),
                              {{"theme", c.theme}, {"width", 100}, {"height", 60}}, QSize(100, 60)));
        EXPECT_EQ(view.root->property("isThemed").toBool(), c.themed) << c.theme;
        // The palette is null exactly when the theme is not dressed, so content can tell from it
        // whether to use themed colours.
        EXPECT_EQ(view.root->property("themedPalette").value<QObject*>() != nullptr, c.themed) << c.theme;
        QQuickItem* surface = view.item("readNowThemedPopoverSurface");
        EXPECT_EQ(surface->isVisible(), c.themed) << c.theme;
        if (c.themed) {
            EXPECT_EQ(colour(surface), palette(c.theme)->barBackground()) << c.theme;
            EXPECT_TRUE(view.root->property("forcesLightColorScheme").toBool()) << c.theme;
            // The chrome leaves the chosen appearance as a property on its window, under the name
            // the bridge defines.
            EXPECT_EQ(view.window->property(ReadNowPopoverChromeAppearanceBridge::windowProperty).toString(),
                      "applicationEffective")
                << c.theme;
        }
        delete view.root;
        view.root = nullptr;
        // The window goes too, unlike in the tests above, because the chrome writes to it. With a
        // new window, a value left by one theme cannot pass for the next one's.
        view.window.reset();
    }
}

} // namespace
} // namespace vz
