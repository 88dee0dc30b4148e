// The steps with their headers and buttons, the controller's walk and its completion, and the voices
// the voice page offers.
#include "Vevozozu/onboarding/OnboardingController.h"
#include "Vevozozu/onboarding/detail/OnboardingVoiceChoices.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// One row of the walk. The texts are UTF-8 because the labels hold a middle dot, so the test reads
// them back with fromUtf8.
struct StepRow {
    int index;
    const char* step;
    const char* label;
    const char* expectation; // "" for none
    const char* primaryButton;
};

// The index is both the position in allCases and the step index given to the controller. Three
// learning steps, one transition, four setup steps and the ready step make 3 + 1 + 4 + 1 = 9 rows.
const StepRow steps[] = {
    {0, "welcome", "LEARN · 1 OF 3", "NO SETUP ON THIS SCREEN", "Continue"},
    {1, "menuBar", "LEARN · 2 OF 3", "NO SETUP ON THIS SCREEN", "Continue"},
    {2, "playlist", "LEARN · 3 OF 3", "NO SETUP ON THIS SCREEN", "Continue"},
    {3, "setupTransition", "NEXT · SET UP", "", "Start Setup"},
    {4, "shortcut", "SET UP · 1 OF 4", "RECOMMENDED", "Continue"},
    {5, "playerSizes", "SET UP · 2 OF 4", "OPTIONAL", "Continue"},
    {6, "voice", "SET UP · 3 OF 4", "OPTIONAL", "Continue"},
    {7, "theme", "SET UP · 4 OF 4", "OPTIONAL", "Continue"},
    {8, "ready", "START", "", "Open Workspace"},
};

TEST(OnboardingStepsTest, EachStepHasItsHeaderAndPrimaryButtonInTheOrderOfTheWalk)
{
    // An ASSERT, because the loop below indexes allCases up to 8 and must not run over a shorter
    // list.
    ASSERT_EQ(OnboardingSteps::count, 9);
    // No preference store is needed here: the test moves between steps and never completes the
    // onboarding.
    OnboardingController controller(nullptr);
    for (const StepRow& row : steps) {
        SCOPED_TRACE(row.step);
        const OnboardingStep step = OnboardingSteps::allCases[size_t(row.index)];
        EXPECT_EQ(rawValue(step), QString::fromUtf8(row.step));
        // The raw value must lead back to the same step, so a name is checked in both directions.
        EXPECT_EQ(fromRawValue<OnboardingStep>(QString::fromUtf8(row.step)), step);
        const OnboardingPhaseHeader header = OnboardingSteps::phaseHeader(step);
        EXPECT_EQ(header.label(), QString::fromUtf8(row.label));
        // A missing expectation becomes a null QString, which compares equal to the empty text of
        // the row. That is how "" in the table stands for none.
        EXPECT_EQ(header.expectation ? OnboardingSteps::expectationText(*header.expectation) : QString(),
                  QString::fromUtf8(row.expectation));
        // A position comes with its count, and only the steps with a place in a phase have either.
        EXPECT_EQ(header.position.has_value(), header.count.has_value());
        // Together with the line above this ties three optionals: position, count and expectation
        // are all there or all absent. In the table, setupTransition and ready are the steps
        // without them.
        EXPECT_EQ(header.position.has_value(), header.expectation.has_value());
        // The index is set directly rather than by advance(), so a row that fails does not shift
        // the rows after it.
        controller.setCurrentStepIndex(row.index);
        EXPECT_EQ(controller.currentStep(), step);
        EXPECT_EQ(controller.primaryButtonTitle(), QString::fromUtf8(row.primaryButton));
    }
    // Raw values are matched with their case: "welcome" is a step, "Welcome" is none.
    EXPECT_EQ(fromRawValue<OnboardingStep>(u"Welcome"), std::nullopt);
    // Both headers belong to the same phase with the same expectation; their positions, 1 and 2 of
    // 3, keep them unequal.
    EXPECT_NE(OnboardingSteps::phaseHeader(OnboardingStep::welcome),
              OnboardingSteps::phaseHeader(OnboardingStep::menuBar));
    EXPECT_EQ(OnboardingSteps::phaseHeader(OnboardingStep::setupTransition),
              (OnboardingPhaseHeader{OnboardingPhase::transition, std::nullopt, std::nullopt, std::nullopt}));
}

// Counts the two notifications of a controller from the moment it is built, so changes made
// earlier do not show. The lambdas hold this object's address and the connections have no context
// object to end them: a Counted must stay where it was built, and the controller must not emit
// after it is gone.
struct Counted {
    explicit Counted(OnboardingController& c)
    {
        QObject::connect(&c, &OnboardingController::currentStepIndexChanged, [this] { ++steps; });
        QObject::connect(&c, &OnboardingController::hasCompletedOnboardingChanged, [this] { ++completions; });
    }
    int steps = 0;
    int completions = 0;
};

TEST(OnboardingControllerTest, TheWalkStaysInsideTheStepsAndTheEndsNotifyNobody)
{
    OnboardingController controller(std::make_shared<InMemoryPreferenceStore>());
    Counted counted(controller);
    // Going back from the first step is neither an error nor a wrap to the last one: the index
    // stays 0 and no signal is sent.
    controller.goBack();
    EXPECT_EQ(controller.currentStepIndex(), 0);
    EXPECT_EQ(counted.steps, 0);

    // Eight moves lead through nine steps, and i is also the index expected after each move. The
    // ninth advance() below must change nothing.
    for (int i = 1; i <= 8; ++i) {
        controller.advance();
        EXPECT_EQ(controller.currentStepIndex(), i);
    }
    EXPECT_EQ(counted.steps, 8);
    controller.advance();
    EXPECT_EQ(controller.currentStepIndex(), 8);
    EXPECT_EQ(counted.steps, 8);

    controller.goBack();
    EXPECT_EQ(controller.currentStepIndex(), 7);
    // Setting the index it already has sends no signal. The count is therefore 8 moves forward
    // plus 1 back, which makes 9, not 10.
    controller.setCurrentStepIndex(7);
    EXPECT_EQ(counted.steps, 9);
}

TEST(OnboardingControllerTest, CompletionIsReadAtCreationAndOnlyAStoredTrueCounts)
{
    // The string "true" and the number 1 would pass as true in a loose conversion. They are listed
    // to hold the controller to a stored bool, so that a value of another type leaves the
    // onboarding open.
    const struct {
        const char* name;
        std::optional<PreferenceValue> stored;
        bool completed;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"false", PreferenceValue(false), false},
        {"true", PreferenceValue(true), true},
        {"a string", PreferenceValue(QStringLiteral("true")), false},
        {"a number", PreferenceValue(qint64(1)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, since a value left by the previous row would make the absent
        // case meaningless.
        auto defaults = std::make_shared<InMemoryPreferenceStore>();
        if (c.stored)
            defaults->setValue(OnboardingController::completedKey, *c.stored);
        OnboardingController controller(defaults);
        EXPECT_EQ(controller.hasCompletedOnboarding(), c.completed);
        EXPECT_EQ(controller.currentStepIndex(), 0);
    }
    // A later change of the key is not picked up.
    auto defaults = std::make_shared<InMemoryPreferenceStore>();
    OnboardingController controller(defaults);
    // Written after the controller was built, so only a controller that read the key again could
    // report completion.
    defaults->setBool(OnboardingController::completedKey, true);
    EXPECT_FALSE(controller.hasCompletedOnboarding());
}

TEST(OnboardingControllerTest, CompleteWritesTheKeyThenSetsTheFlagThenReturnsToTheFirstStep)
{
    auto defaults = std::make_shared<InMemoryPreferenceStore>();
    OnboardingController controller(defaults);
    controller.setCurrentStepIndex(8);
    // All three listeners append to this one list, so its order is the order of the signals. Each
    // entry also records the state its listener saw, with bools written as 0 or 1.
    QStringList trace;
    QObject::connect(defaults.get(), &PreferenceStore::valueChanged, [&](const QString& key) {
        trace << QStringLiteral("write %1 flag=%2 index=%3")
                     .arg(key)
                     .arg(controller.hasCompletedOnboarding())
                     .arg(controller.currentStepIndex());
    });
    // By the time the flag is announced the key must already be stored, while the index is still
    // 8. A listener that reacts to completion can rely on the preference.
    QObject::connect(&controller, &OnboardingController::hasCompletedOnboardingChanged, [&] {
        trace << QStringLiteral("flag stored=%1 index=%2")
                     .arg(defaults->boolValue(OnboardingController::completedKey).value_or(false))
                     .arg(controller.currentStepIndex());
    });
    QObject::connect(&controller, &OnboardingController::currentStepIndexChanged, [&] {
        trace << QStringLiteral("index flag=%1").arg(controller.hasCompletedOnboarding());
    });
    controller.complete();
    EXPECT_EQ(trace, (QStringList{"write hasCompletedOnboarding flag=0 index=8", "flag stored=1 index=8",
                                  "index flag=1"}));

    // Again on a completed controller: the key is written again and the step goes back to the first.
    defaults->remove(OnboardingController::completedKey);
    // The key was just removed while the controller's own flag stays true, so a stored true after
    // the next complete() can only come from that call.
    controller.setCurrentStepIndex(4);
    // Built after the move to step 4, so that move is not counted and the single step change below
    // is the return to 0.
    Counted counted(controller);
    controller.complete();
    EXPECT_EQ(defaults->boolValue(OnboardingController::completedKey), true);
    EXPECT_EQ(controller.currentStepIndex(), 0);
    EXPECT_TRUE(controller.hasCompletedOnboarding());
    // The flag was already true, so completing again does not announce it a second time.
    EXPECT_EQ(counted.completions, 0);
    EXPECT_EQ(counted.steps, 1);
    // And a new controller over the same preferences starts completed.
    EXPECT_TRUE(OnboardingController(defaults).hasCompletedOnboarding());
}

// Builds options that differ only by id, which is all the expected lists compare.
QList<BackendVoiceOption> voices(std::initializer_list<const char*> ids)
{
    QList<BackendVoiceOption> list;
    for (const char* id : ids)
        list.append({QString::fromLatin1(id), QString(EngineIdentifier::tindrel), QString::fromLatin1(id)});
    return list;
}

// Reduces the options to their ids, so a result can be compared with a plain list and a failure
// shows which voice is out of place.
QStringList ids(const QList<BackendVoiceOption>& list)
{
    QStringList out;
    for (const auto& voice : list)
        out << voice.id;
    return out;
}

TEST(OnboardingVoiceChoicesTest, TheSelectedVoiceComesFirstAndAtMostSixAreOffered)
{
    const auto ten = voices({"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10"});
    // The selection moves to the front, the others keep their order, and the list is cut at six.
    // With v9 selected out of ten, v1 to v5 follow it and v6, v7, v8 and v10 drop out. With a, s,
    // b, s, c and s selected, both places of s collapse into the one in front. A selection that
    // matches no voice is not added.
    const struct {
        const char* name;
        QList<BackendVoiceOption> voices;
        const char* selected;
        QStringList expected;
    } cases[] = {
        {"no voice carries the selection", ten, "nobody", {"v1", "v2", "v3", "v4", "v5", "v6"}},
        {"selected ninth of ten", ten, "v9", {"v9", "v1", "v2", "v3", "v4", "v5"}},
        {"selected first", ten, "v1", {"v1", "v2", "v3", "v4", "v5", "v6"}},
        {"five voices", voices({"a", "b", "c", "d", "e"}), "d", {"d", "a", "b", "c", "e"}},
        {"exactly six", voices({"a", "b", "c", "d", "e", "f"}), "f", {"f", "a", "b", "c", "d", "e"}},
        {"duplicates of the selection appear once",
         voices({"a", "s", "b", "s", "c"}),
         "s",
         {"s", "a", "b", "c"}},
        {"no voices", {}, "a", {}},
        {"an empty selection", voices({"a", "b"}), "", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(onboardingVoiceChoices(c.voices, QString::fromLatin1(c.selected))), c.expected);
    }
}

} // namespace
} // namespace vz::test
