// The sections and the search index: queries against the fixed 36 targets with their grades and order,
// the normalisation, and the tables' own invariants.
#include "Vevozozu/settings/detail/SettingsSearchTarget.h"
#include "Vevozozu/settings/detail/SettingsSection.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vz {
namespace {

using T = SettingsSearchTarget;
using S = SettingsSection;
using namespace SettingsSearch;

// One row of the query table. The query is a null-terminated UTF-16 literal, so it can hold
// characters outside ASCII. The name becomes part of the test's name, where GoogleTest takes only
// letters, digits and underscores and allows no duplicates.
struct QueryCase {
    const char* name;
    const char16_t* query;
    std::vector<std::pair<T, int>> expected; // in order, with each result's grade
};

class SearchQuery : public ::testing::TestWithParam<QueryCase> {};

// The result is compared as a whole: the same targets, at the same positions, with the same
// grades. A missing, extra or swapped target fails the row.
TEST_P(SearchQuery, findsTheTargetsInGradeAndTitleOrder)
{
    const QueryCase& c = GetParam();
    const QString query = QString::fromUtf16(c.query);
    const QList<T> results = searchResults(query);
    // searchResults returns targets without their grades, so each grade is asked for again with
    // the same raw query. A target that matchGrade refuses becomes -1, which no row expects, so a
    // disagreement between the two functions shows as a wrong grade.
    std::vector<std::pair<T, int>> actual;
    for (T target : results)
        actual.emplace_back(target, matchGrade(target, query).value_or(-1));
    // This has to be an ASSERT: the loop below indexes the expected list by the actual size, so a
    // longer result must end the test here.
    ASSERT_EQ(actual.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(rawValue(actual[i].first), rawValue(c.expected[i].first)) << c.name << " #" << i;
        EXPECT_EQ(actual[i].second, c.expected[i].second) << rawValue(actual[i].first).toStdString();
    }
}

// All twelve share grade 3, so only the title decides their order, which is why the enumerators do
// not look sorted. readNowBarTheme belongs here although its section is Theme, because "Zero Zov
// Player" is one of its keywords.
const std::vector<std::pair<T, int>> zeroZovPlayerTargets{{T::readNowAutoMini, 3},
                                                          {T::readNowAutoMiniDelay, 3},
                                                          {T::readNowBarBackgroundBlur, 3},
                                                          {T::readNowBarBackgroundOpacity, 3},
                                                          {T::readNowDefaultSize, 3},
                                                          {T::readNowBarEdgeOutline, 3},
                                                          {T::readNowPlayerFinishStrength, 3},
                                                          {T::readNowIdleRestore, 3},
                                                          {T::readNowPlayerFinish, 3},
                                                          {T::readNowShowAnimations, 3},
                                                          {T::readNowSizeTransitionEffect, 3},
                                                          {T::readNowBarTheme, 3}};

// Lower grades come first: "auto mini" gives 0, 1, then 3, and its hyphenated twin must give the
// same list. Queries without a letter or digit find nothing. "stat" shows that a term may match
// inside a word, and "player opacity" that terms need not stand together, while the added "zzz"
// shows that each term has to match somewhere. The closing lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Index, SearchQuery,
    ::testing::Values(
        QueryCase{"empty", u"", {}}, QueryCase{"blanks", u"   \n ", {}}, QueryCase{"symbols", u"?!", {}},
        QueryCase{"separator", u"\u203A", {}},
        QueryCase{"autoMiniHyphen",
                  u"Auto-Mini",
                  {{T::readNowAutoMini, 0}, {T::readNowAutoMiniDelay, 1}, {T::readNowIdleRestore, 3}}},
        QueryCase{"autoMiniBlank",
                  u"auto mini",
                  {{T::readNowAutoMini, 0}, {T::readNowAutoMiniDelay, 1}, {T::readNowIdleRestore, 3}}},
        QueryCase{"menuBar",
                  u"menu bar",
                  {{T::readNowBarTheme, 3}, {T::menuBarStatusIcon, 3}, {T::menuBarStatusColor, 3}}},
        QueryCase{"tray", u"tray", {{T::menuBarStatusIcon, 1}, {T::menuBarStatusColor, 1}}},
        QueryCase{"permission",
                  u"permission",
                  {{T::accessibilityPermission, 2}, {T::screenRecordingPermission, 2}}},
        QueryCase{"memory", u"memory", {{T::memoryPressureModelUnload, 2}, {T::idleModelUnload, 3}}},
        QueryCase{
            "foldedUnload",
            u"\u00DCNLOAD",
            {{T::memoryPressureModelUnload, 1}, {T::idleModelUnload, 1}, {T::idleModelUnloadDiagnostics, 2}}},
        QueryCase{"playerWords", u"zero zov", zeroZovPlayerTargets},
        QueryCase{"digitsOfASummary", u"60%", {{T::readNowBarBackgroundBlur, 3}}},
        QueryCase{"themeAlone", u"theme", {{T::readNowBarTheme, 0}}},
        QueryCase{"insideWords",
                  u"stat",
                  {{T::playbackStatistics, 2},
                   {T::readNowPlayerFinish, 3},
                   {T::menuBarStatusIcon, 3},
                   {T::menuBarStatusColor, 3}}},
        QueryCase{"termsApart", u"player opacity", {{T::readNowBarBackgroundOpacity, 3}}},
        QueryCase{"aTermNowhere", u"player opacity zzz", {}},
        QueryCase{"shortcut",
                  u"shortcut",
                  {{T::closedAppShortcuts, 2}, {T::keyboardShortcuts, 2}, {T::startAtLogin, 3}}},
        QueryCase{"voice", u"voice", {{T::pronunciationOverrides, 3}}},
        QueryCase{"uninstall", u"delete app", {{T::uninstall, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchIndex, normalisationFoldsToLowerCaseAsciiWords)
{
    // Outer blanks go, and a run of separators shrinks to one space: the blank, U+203A and blank
    // between "Player" and "Auto" leave "player auto", and the hyphen splits "Auto-Mini" into two
    // words.
    EXPECT_EQ(normalizedSearchString(QStringLiteral("  Zero Zov Player \u203A Auto-Mini ")),
              QStringLiteral("zero zov player auto mini"));
    // Accented letters keep their base letter and digits survive, while the ampersand, at sign and
    // percent sign only separate. A query of "60%" is therefore searched as "60".
    EXPECT_EQ(normalizedSearchString(QString::fromUtf8("Caf\u00E9 & R\u00E9sum\u00E9 @ 60%")),
              QStringLiteral("cafe resume 60"));
    // A combining accent must vanish without acting as a separator, so that both spellings of an
    // accented letter, composed and decomposed, fold to the same word.
    EXPECT_EQ(normalizedSearchString(QStringLiteral("e\u0301")), QStringLiteral("e")) << "decomposed accent";
    EXPECT_EQ(normalizedSearchString(QString::fromUtf8("\u041C\u0435\u043D\u044E")), QString())
        << "other scripts are separators";
}

TEST(SearchIndex, targetsAreThirtySixWithExactRawValues)
{
    // Adding or removing a target means changing this count and the one on the set below.
    EXPECT_EQ(allTargets().size(), 36);
    QSet<QString> names;
    for (T target : allTargets()) {
        // The set drops duplicates, so its size at the end tells whether two targets share a raw
        // value.
        names.insert(rawValue(target));
        EXPECT_EQ(targetFromRawValue(rawValue(target)), target);
        EXPECT_FALSE(title(target).isEmpty());
    }
    EXPECT_EQ(names.size(), 36);
    EXPECT_EQ(targetFromRawValue(QStringLiteral("readNowBarTheme")), T::readNowBarTheme);
    // The lookup is case-sensitive: one capital letter at the front is enough to get no target.
    EXPECT_EQ(targetFromRawValue(QStringLiteral("ReadNowBarTheme")), std::nullopt);
}

TEST(SearchIndex, breadcrumbsSummariesAndKeywordsFollowTheirRules)
{
    EXPECT_EQ(breadcrumb(T::readNowBarBackgroundOpacity),
              QStringLiteral("Zero Zov Player \u203A Appearance"));
    EXPECT_EQ(breadcrumb(T::readerHelperURL),
              QStringLiteral("Discord + Vesktop Reader Helper \u203A Remove URL and replace"));
    // A target without a further place inside its group has a breadcrumb of one part and no
    // separator.
    EXPECT_EQ(breadcrumb(T::memoryPressureModelUnload), QStringLiteral("Idle Model Unload"));
    EXPECT_EQ(breadcrumb(T::supportCapture), QStringLiteral("Support Capture"));
    // This sentence is the general summary that targets without one of their own share; the count
    // below relies on supportCapture having it.
    EXPECT_EQ(summary(T::supportCapture),
              QStringLiteral("Configure this setting in the normal Settings window."));
    EXPECT_EQ(section(T::readNowBarTheme), S::theme);
    // Keywords are compared exactly as stored, with their capitals and order, not in normalised
    // form.
    EXPECT_EQ(searchKeywords(T::readNowBarTheme),
              (QStringList{"Zero Zov Bar", "Zero Zov Player", "theme", "colors", "menu bar theme"}));
    EXPECT_EQ(searchKeywords(T::menuBarStatusIcon), (QStringList{"menu bar", "status icon"}));
    // Each comparison adds 1 when the summary differs from the general one, so 11 of the 36
    // targets have their own text and the other 25 share it.
    int ownSummaries = 0;
    for (T target : allTargets())
        ownSummaries += summary(target) != summary(T::supportCapture);
    EXPECT_EQ(ownSummaries, 11);
}

// A result's path names its section once, then the place inside it.
TEST(SearchIndex, pathLinesNameTheSectionOnce)
{
    // The section is put in front only where the breadcrumb does not already start with it: the
    // opacity path equals its breadcrumb, while "Idle Model Unload" gains "Playback & Storage" and
    // the helper URL gains "Text Processing".
    const std::pair<T, QString> cases[] = {
        {T::readNowBarBackgroundOpacity, QStringLiteral("Zero Zov Player \u203A Appearance")},
        {T::readNowBarTheme, QStringLiteral("Theme")},
        {T::menuBarStatusIcon, QStringLiteral("Tray \u203A Icon")},
        {T::closedAppShortcuts, QStringLiteral("Shortcuts \u203A Closed-App Shortcuts")},
        {T::memoryPressureModelUnload, QStringLiteral("Playback & Storage \u203A Idle Model Unload")},
        {T::readerHelperURL, QStringLiteral("Text Processing \u203A Discord + Vesktop Reader Helper \u203A "
                                            "Remove URL and replace")},
    };
    for (const auto& [target, path] : cases)
        EXPECT_EQ(pathLine(target), path) << rawValue(target).toStdString();
}

TEST(Sections, titlesGroupsAndRawValues)
{
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("Zero Zov Player")), S::readNowBar);
    // A section has two spellings: the raw value, here "Zero Zov Player", and the case name, here
    // "readNowBar". This lookup takes only the first; settingsSectionFromCaseName takes the
    // second.
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("readNowBar")), std::nullopt);
    EXPECT_EQ(settingsSectionFromRawValue(QStringLiteral("theme")), std::nullopt);
    EXPECT_EQ(sidebarGroup(S::uninstall), SettingsSidebarGroup::system);
    EXPECT_EQ(sidebarGroup(S::shortcuts), SettingsSidebarGroup::reading);
    EXPECT_EQ(title(SettingsSidebarGroup::textAndCapture), QStringLiteral("Text & Capture"));
    // Joining the groups in their order must give the full section list, so a section left out of
    // the groups, put in two of them or placed out of order fails here.
    QList<S> inGroups;
    for (SettingsSidebarGroup group : allSettingsSidebarGroups)
        inGroups += sections(group);
    EXPECT_EQ(inGroups, QList<S>(allSettingsSections.begin(), allSettingsSections.end())) << "sidebar order";
    for (S section : allSettingsSections) {
        EXPECT_EQ(settingsSectionFromCaseName(caseName(section)), section);
        EXPECT_FALSE(symbolName(section).isEmpty());
    }
    EXPECT_TRUE(summary(S::shortcuts).contains(QStringLiteral("Vevozozu")));
    EXPECT_TRUE(summary(S::privacyAndPermissions).contains(QStringLiteral("Vevozozu")));
}

} // namespace
} // namespace vz
