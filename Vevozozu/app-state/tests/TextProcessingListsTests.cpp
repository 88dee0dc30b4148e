// The text-processing settings' lists: which overrides show and in what order, the editor's mode and
// test buttons, and the Discord and Vesktop behaviour rows.

#include "AppStateFixture.h"

#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/settings/TextProcessingLists.h"

namespace vz::test {
namespace {

namespace T = TextProcessingLists;

// Builds an override whose id follows from n, so a test can state the expected order as a list of
// uuid(n). The spoken text is the same "x" each time because the order does not depend on it here.
PronunciationOverride rule(int n, const QString& backend, const char* written, bool enabled = true)
{
    return {uuid(n), backend, QString::fromUtf8(written), QStringLiteral("x"), enabled};
}

class TextProcessingTest : public AppStateTest {};

TEST_F(TextProcessingTest, overridesOfTheEditedEngineEnabledFirstThenByWrittenText)
{
    AppState& s = state();
    const QString kokoro = QString(EngineIdentifier::tindrel);
    const QString other = QStringLiteral("other_engine");
    s.pronunciation().setPronunciationEditorBackendID(kokoro);
    s.pronunciation().setPronunciationOverrides({
        rule(1, kokoro, "Banana"),
        rule(2, other, "apple"),
        rule(3, kokoro, "aardvark", false), // sorts first, but disabled
        rule(4, kokoro, "apple"),
        rule(5, kokoro, "Apple"), // the same text for the collation: stored order kept
        rule(6, kokoro, "cherry"),
    });
    const auto shown = T::pronunciationOverridesForEditorBackend(s);
    QList<QUuid> ids;
    for (const auto& r : shown)
        ids << r.id;
    // Rule 2 drops out because it belongs to the other engine. Of the enabled ones, 4 and 5 tie
    // and keep their stored order, then come 1 (Banana) and 6 (cherry); 3 goes last because it is
    // disabled, although "aardvark" would sort first.
    EXPECT_EQ(ids, (QList{uuid(4), uuid(5), uuid(1), uuid(6), uuid(3)}));
}

TEST_F(TextProcessingTest, editorModeAndTestButtons)
{
    AppState& s = state();
    PronunciationEditor& editor = s.pronunciation();
    EXPECT_FALSE(T::isEditingExistingPronunciationRule(s));
    // The mode follows the editing rule ID alone: this test stores no override with that id, and
    // the answer still turns to true.
    editor.setPronunciationEditingRuleID(uuid(1));
    EXPECT_TRUE(T::isEditingExistingPronunciationRule(s));

    // Text made of spaces, a newline and a tab counts as nothing to speak, while " say " still
    // holds a word between its spaces and can be tested.
    editor.setPronunciationEditorWrittenText(QStringLiteral("  \n\t "));
    editor.setPronunciationEditorSpokenSubstitution(QStringLiteral(" say "));
    EXPECT_FALSE(T::canTestPronunciationOriginal(s));
    EXPECT_TRUE(T::canTestPronunciationSubstitution(s));
}

ReaderHelperBehaviorDefinition behavior(const char* id)
{
    ReaderHelperBehaviorDefinition d;
    d.id = QString::fromUtf8(id);
    d.title = d.id;
    return d;
}

ReaderHelperBehaviorAssignment assignment(const char* profile, const char* behavior, bool enabled)
{
    ReaderHelperBehaviorAssignment a;
    a.profileID = QString::fromUtf8(profile);
    a.behaviorID = QString::fromUtf8(behavior);
    a.isEnabled = enabled;
    return a;
}

TEST_F(TextProcessingTest, behaviourRowsUseTheProfilesFirstAssignment)
{
    AppState& s = state();
    s.readerHelper().setReaderHelperAssignments({
        assignment("other-profile", "dropLinks", true),
        assignment("discord-vesktop", "dropNames", false),
        assignment("discord-vesktop", "dropNames", true),
        assignment("discord-vesktop", "unknownBehaviour", true),
    });
    // "dropLinks" gets no row because its assignment is for another profile, and
    // "unknownBehaviour" gets none because no definition is passed for it.
    const auto rows = T::readerHelperBehaviorRows(s, {behavior("dropLinks"), behavior("dropNames")});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id(), QStringLiteral("dropNames"));
    // The disabled assignment is stored before the enabled one for the same behaviour, so the row
    // shows it as off.
    EXPECT_FALSE(rows[0].assignment.isEnabled);
}

} // namespace
} // namespace vz::test
