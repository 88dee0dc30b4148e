/*
 * Holds the fixed catalogue of settings that can be searched for and ranks them against what the
 * user types. The query and a target's words pass through the same normalisation, so both are
 * compared as lower-case letters and digits with single blanks between words. matchGrade()
 * requires all terms of the query somewhere in the target's text and then grades by the title
 * alone; searchResults() sorts by that grade, then by title. The breadcrumb and path functions
 * expand the short forms used in the table into what is displayed, and the breadcrumb is searched
 * as well.
 */
#include "Vevozozu/settings/detail/SettingsSearchTarget.h"

#include "Vevozozu/settings/detail/SettingsSection.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>
#include <array>

namespace vz::SettingsSearch {

namespace {

using T = SettingsSearchTarget;
using S = SettingsSection;

// Eleven targets have a summary of their own; the rest share this one.
const QString commonSummary = QStringLiteral("Configure this setting in the normal Settings window.");
const QString pathSeparator = QStringLiteral(" \u203A ");

// One row of the table. The texts are pointers to string literals and become QStrings when a
// function below asks for them.
struct Entry {
    T target;
    const char* rawValue;
    const char16_t* title;
    S section;
    // Empty: the title. A leading '>' is followed by a group: "<section title> › <group>".
    const char16_t* breadcrumb;
    const char16_t* summary; // null: the common summary
    // The list doesn't own its words. They last as long as the table because its rows are written
    // in place as nested braces; a row copied out of a local variable would be left with a
    // dangling list.
    std::initializer_list<const char16_t*> keywords;
};

// Fills a row's first two fields from one name, so T::uninstall is stored with the raw value
// "uninstall". Renaming an enumerator therefore changes its raw value, and text saved under the
// old name is no longer recognised.
#define VZ_TARGET(c) T::c, #c

// By the target's value.
const std::array<Entry, 36> entries{{
    {VZ_TARGET(readNowBarTheme), u"Theme", S::theme, u"", nullptr, {u"theme", u"colors", u"menu bar theme"}},
    {VZ_TARGET(readNowBarBackgroundOpacity),
     u"Background Opacity",
     S::readNowBar,
     u">Appearance",
     nullptr,
     {}},
    {VZ_TARGET(readNowBarBackgroundBlur),
     u"Background Blur",
     S::readNowBar,
     u">Appearance",
     u"Frost what is behind the Mini Strip and Icon Pill, from Off to 60%.",
     {u"blur", u"frosted", u"frost", u"material", u"translucent"}},
    {VZ_TARGET(readNowBarEdgeOutline),
     u"Edge Outline",
     S::readNowBar,
     u">Appearance",
     u"Choose the thickness and contrast of the player shell's outer boundary.",
     {u"border", u"quiet", u"none", u"standard", u"medium", u"thick", u"heavy"}},
    {VZ_TARGET(readNowPlayerFinish),
     u"Player Finish",
     S::readNowBar,
     u">Appearance",
     u"Choose static interior lighting and rim treatments for every player size.",
     {u"plain", u"sheen", u"glass", u"fine rim", u"diffused", u"satin"}},
    {VZ_TARGET(readNowPlayerFinishStrength),
     u"Finish Strength",
     S::readNowBar,
     u">Appearance",
     u"Make the selected player finish subtler or stronger than its tuned default.",
     {u"finish strength", u"subtle", u"stronger", u"intensity"}},
    {VZ_TARGET(readNowDefaultSize),
     u"Default View",
     S::readNowBar,
     u">Presentation",
     nullptr,
     {u"default size"}},
    {VZ_TARGET(readNowAutoMini), u"Auto-Mini", S::readNowBar, u">Auto-Mini", nullptr, {}},
    {VZ_TARGET(readNowAutoMiniDelay), u"Auto-Mini Delay", S::readNowBar, u">Auto-Mini", nullptr, {}},
    {VZ_TARGET(readNowSizeTransitionEffect),
     u"Size Transition Effect",
     S::readNowBar,
     u">Motion",
     nullptr,
     {}},
    {VZ_TARGET(readNowShowAnimations),
     u"Show Animations",
     S::readNowBar,
     u">Motion",
     u"Animate Zero Zov controls, unless the desktop asks for reduced motion.",
     {u"animation", u"motion", u"reduce motion", u"button press feedback"}},
    {VZ_TARGET(readNowIdleRestore),
     u"Idle Restore",
     S::readNowBar,
     u">Auto-Mini",
     nullptr,
     {u"restore default size"}},
    {VZ_TARGET(menuBarStatusIcon),
     u"Tray Icon",
     S::menuBar,
     u"Tray \u203A Icon",
     nullptr,
     {u"menu bar", u"status icon"}},
    {VZ_TARGET(menuBarStatusColor),
     u"Tray Icon Color",
     S::menuBar,
     u"Tray \u203A Icon",
     nullptr,
     {u"menu bar", u"status icon"}},
    {VZ_TARGET(replayAudioStorage), u"Replay Audio Storage", S::playbackAndStorage, u"", nullptr, {}},
    {VZ_TARGET(playbackStatistics), u"Playback Statistics", S::playbackAndStorage, u"", nullptr, {}},
    {VZ_TARGET(idleModelUnload),
     u"Unload Idle Models",
     S::playbackAndStorage,
     u"Idle Model Unload",
     u"Free local model memory after inactivity.",
     {u"memory", u"ram", u"unload", u"idle"}},
    {VZ_TARGET(memoryPressureModelUnload),
     u"Unload During Memory Pressure",
     S::playbackAndStorage,
     u"Idle Model Unload",
     u"Automatically free model memory under sustained system pressure while reading is stopped or "
     u"paused.",
     {u"automatic", u"low memory", u"paused reading", u"memory pressure"}},
    {VZ_TARGET(idleModelUnloadDiagnostics),
     u"Model Unload Diagnostics",
     S::playbackAndStorage,
     u"",
     nullptr,
     {}},
    {VZ_TARGET(keyboardShortcuts),
     u"Keyboard Shortcuts",
     S::shortcuts,
     u"",
     u"Set shortcuts for reading actions.",
     {u"hotkey", u"key command", u"read selection"}},
    {VZ_TARGET(closedAppShortcuts), u"Closed-App Shortcuts", S::shortcuts, u"", nullptr, {}},
    {VZ_TARGET(startAtLogin),
     u"Start at Login",
     S::shortcuts,
     u"",
     nullptr,
     {u"autostart", u"startup", u"session"}},
    {VZ_TARGET(pronunciationOverrides),
     u"Pronunciation Overrides",
     S::textProcessing,
     u"",
     nullptr,
     {u"pronounce", u"replacement", u"dictionary", u"voice"}},
    {VZ_TARGET(speechTextNormalization),
     u"Speech Text Normalization",
     S::textProcessing,
     u"",
     nullptr,
     {u"clean up", u"normalize", u"text"}},
    {VZ_TARGET(readerHelperMaster), u"Discord + Vesktop Reader Helper", S::textProcessing, u"", nullptr, {}},
    {VZ_TARGET(readerHelperSpeaker), u"Read speaker name as says", S::textProcessing, u">>", nullptr, {}},
    {VZ_TARGET(readerHelperEmojiImages), u"Strip emojis and images", S::textProcessing, u">>", nullptr, {}},
    {VZ_TARGET(readerHelperMentions), u"@name replacer", S::textProcessing, u">>", nullptr, {}},
    {VZ_TARGET(readerHelperPunctuation),
     u"Add discord missing speaker punctuation",
     S::textProcessing,
     u">>",
     nullptr,
     {}},
    {VZ_TARGET(readerHelperURL), u"Remove URL and replace", S::textProcessing, u">>", nullptr, {}},
    {VZ_TARGET(accessibilityPermission),
     u"Accessibility Permission",
     S::privacyAndPermissions,
     u"",
     u"Allow text capture from other apps on this desktop.",
     {u"permission", u"privacy", u"access"}},
    {VZ_TARGET(screenRecordingPermission),
     u"Screen Recording Permission",
     S::privacyAndPermissions,
     u"",
     u"Allow OCR capture from the screen.",
     {u"permission", u"ocr", u"screen capture"}},
    {VZ_TARGET(welcomeAndSetup),
     u"Welcome & Setup",
     S::supportAndAdvanced,
     u"",
     nullptr,
     {u"onboarding", u"welcome", u"tutorial", u"first run"}},
    {VZ_TARGET(softwareUpdates),
     u"Software Updates",
     S::supportAndAdvanced,
     u"",
     u"Check for new versions automatically, or check now.",
     {u"update", u"updates", u"upgrade", u"new version", u"check for updates", u"automatic updates",
      u"check now"}},
    {VZ_TARGET(supportCapture), u"Support Capture", S::supportAndAdvanced, u"", nullptr, {}},
    {VZ_TARGET(uninstall), u"Uninstall", S::uninstall, u"", nullptr, {u"remove", u"delete app"}},
}};

#undef VZ_TARGET

// The enumerator's value is the row number, with no search and no range check. A target inserted
// or moved in the enum needs its row at the same position, or it would show another setting's
// title and section.
const Entry& entry(T target)
{
    return entries[size_t(target)];
}

// The parent that the breadcrumb ">>" stands for. It is spelt like the title of
// readerHelperMaster, so the two should change together.
const QString readerHelperPath = QStringLiteral("Discord + Vesktop Reader Helper");

// "Ü" is "u": canonical decomposition, the marks dropped, then lower case in the user's locale.
QString folded(const QString& text)
{
    // NFKD splits an accented letter into its base and a combining mark, and also replaces
    // compatibility characters, for example the single "fi" ligature by the letters f and i.
    const QString decomposed = unicode::normalized(text, unicode::NormalizationForm::NFKD);
    QString bare;
    bare.reserve(decomposed.size());
    // Goes by code point and not by QChar, so a character stored as a surrogate pair is tested and
    // copied whole.
    for (const unicode::Scalar& s : unicode::scalars(decomposed))
        if (!unicode::isMark(s.value))
            bare.append(decomposed.mid(s.offset, s.width));
    return unicode::toLower(bare);
}

} // namespace

const QList<SettingsSearchTarget>& allTargets()
{
    // Built on the first call and shared afterwards. It keeps the table's order, which decides
    // between results equal in grade and title.
    static const QList<SettingsSearchTarget> all = [] {
        QList<SettingsSearchTarget> list;
        for (const Entry& e : entries)
            list.append(e.target);
        return list;
    }();
    return all;
}

QString rawValue(SettingsSearchTarget target)
{
    return QString::fromLatin1(entry(target).rawValue);
}

// The comparison is exact: "startAtLogin" gives its target, "StartAtLogin" gives nothing.
std::optional<SettingsSearchTarget> targetFromRawValue(const QString& raw)
{
    for (const Entry& e : entries)
        if (raw == QLatin1StringView(e.rawValue))
            return e.target;
    return std::nullopt;
}

QString title(SettingsSearchTarget target)
{
    return QString::fromUtf16(entry(target).title);
}

QString breadcrumb(SettingsSearchTarget target)
{
    const Entry& e = entry(target);
    const QString crumb = QString::fromUtf16(e.breadcrumb);
    if (crumb.isEmpty())
        return title(target);
    // Has to come before the test for a leading '>', which ">>" would also pass, leaving a stray
    // ">" as the group's name. The section isn't included here; pathLine() puts it in front.
    if (crumb == u">>")
        return readerHelperPath + pathSeparator + title(target);
    if (crumb.startsWith(u'>'))
        return vz::title(e.section) + pathSeparator + crumb.mid(1);
    // Other breadcrumbs stand as written, such as "Idle Model Unload".
    return crumb;
}

QString summary(SettingsSearchTarget target)
{
    const Entry& e = entry(target);
    return e.summary ? QString::fromUtf16(e.summary) : commonSummary;
}

SettingsSection section(SettingsSearchTarget target)
{
    return entry(target).section;
}

// The two added names let a search for the player find settings whose titles don't mention it.
// readNowAutoMini has no keywords in the table and still returns those two, while supportCapture
// returns an empty list.
QStringList searchKeywords(SettingsSearchTarget target)
{
    const Entry& e = entry(target);
    QStringList words;
    // The player's own words reach its theme too, which sits in the Theme section.
    if (e.section == S::readNowBar || target == T::readNowBarTheme)
        words << QStringLiteral("Zero Zov Bar") << QStringLiteral("Zero Zov Player");
    for (const char16_t* word : e.keywords)
        words << QString::fromUtf16(word);
    return words;
}

// Reduces text to words of a-z and 0-9 with one blank between them: " Auto-Mini Delay!" becomes
// "auto mini delay". Whatever else is left after folding acts as a separator, so a query of
// punctuation alone becomes empty.
QString normalizedSearchString(const QString& text)
{
    const QString lower = folded(text);
    QString out;
    out.reserve(lower.size());
    // A separator is only noted here and written once the next letter or digit arrives. That
    // merges runs of separators and drops trailing ones; the test for an empty result drops
    // leading ones.
    bool pendingBlank = false;
    for (QChar c : lower) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (pendingBlank && !out.isEmpty())
                out.append(u' ');
            pendingBlank = false;
            out.append(c);
        } else {
            pendingBlank = true;
        }
    }
    return out;
}

// Title, section, breadcrumb, summary and keywords become one string, so the terms of a query may
// come from different parts. "ocr permission" finds screenRecordingPermission, with "permission"
// in its title and "ocr" in its summary. The path separators vanish in the normalisation.
QString searchText(SettingsSearchTarget target)
{
    QStringList parts{title(target), vz::title(section(target)) + pathSeparator + breadcrumb(target),
                      summary(target)};
    parts += searchKeywords(target);
    return normalizedSearchString(parts.join(u' '));
}

namespace {

// A lower grade is a better match. "auto mini" gives readNowAutoMini 0, as its whole title, and
// readNowAutoMiniDelay 1, as the start of it; "delay" gives the latter 2, being inside the title.
// "delay auto" gives it 3, because both terms occur but the title doesn't contain them in that
// order.
std::optional<int> gradeOf(const QString& normalizedQuery, const QStringList& terms, const QString& text,
                           const QString& normalizedTitle)
{
    // Without terms the loop below would reject nothing and an empty query would match all
    // targets; this makes it match none.
    if (terms.isEmpty())
        return std::nullopt;
    // Terms may occur in any order and inside a word, so "perm" matches "permission". One absent
    // term rules the target out.
    for (const QString& term : terms)
        if (!text.contains(term))
            return std::nullopt;
    if (normalizedTitle == normalizedQuery)
        return 0;
    if (normalizedTitle.startsWith(normalizedQuery))
        return 1;
    if (normalizedTitle.contains(normalizedQuery))
        return 2;
    return 3;
}

} // namespace

std::optional<int> matchGrade(SettingsSearchTarget target, const QString& query)
{
    // Normalised like the text it is compared with, so "Auto-Mini" is searched as the two terms
    // "auto" and "mini".
    const QString normalized = normalizedSearchString(query);
    const QStringList terms = normalized.split(u' ', Qt::SkipEmptyParts);
    return gradeOf(terms.join(u' '), terms, searchText(target), normalizedSearchString(title(target)));
}

// For "auto mini" this puts Auto-Mini (grade 0) before Auto-Mini Delay (1), and Idle Restore (3)
// after both, since it has the words only in its group.
QList<SettingsSearchTarget> searchResults(const QString& query)
{
    // Keeps the grade beside its target, so the sort doesn't have to work it out again for each
    // comparison.
    struct Match {
        SettingsSearchTarget target;
        int grade;
    };
    QList<Match> matches;
    for (SettingsSearchTarget target : allTargets())
        if (const auto grade = matchGrade(target, query))
            matches.append({target, *grade});
    // The title decides within a grade. The sort is stable, so targets that tie on both stay in
    // the table's order.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.grade != b.grade)
            return a.grade < b.grade;
        return localizedCaseInsensitiveCompare(title(a.target), title(b.target)) < 0;
    });
    QList<SettingsSearchTarget> results;
    results.reserve(matches.size());
    for (const Match& m : matches)
        results.append(m.target);
    return results;
}

// Adds the section where the breadcrumb lacks it: readerHelperMentions becomes the section, the
// reader helper's name and "@name replacer". A breadcrumb made from ">Motion" already starts with
// its section and is returned unchanged.
QString pathLine(SettingsSearchTarget target)
{
    // A breadcrumb that already starts at its section is the whole path.
    const QString sectionTitle = vz::title(section(target));
    const QString crumb = breadcrumb(target);
    // The separator belongs to the prefix test, so a breadcrumb that merely begins with the same
    // letters as the section's title still gets its section. The equality covers a target named
    // like its section, which would otherwise appear twice.
    if (crumb == sectionTitle || crumb.startsWith(sectionTitle + pathSeparator))
        return crumb;
    return sectionTitle + pathSeparator + crumb;
}

} // namespace vz::SettingsSearch
