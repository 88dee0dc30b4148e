// The speech-text pipeline on the state: engine-safe text, the Reader Helper's run and its summary, the
// normalisation-only form and Read Selection's entry; and the text-processing settings, whose changes the
// pipeline's next run follows.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperSettings.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"
#include "Vevozozu/read-actions/tests/ReadActionsFixture.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "platform/async/tests/HeldLane.h"

#include "platform/async/Errors.h"
#include "platform/async/Threads.h"

#include <future>
#include <nlohmann/json.hpp>

using namespace vz;
using namespace vz::test;

namespace {

// Drives the speech-text pipeline over the fixture's state and checks both what it returns and
// what it leaves in the state's Reader Helper group, the latest result and the last-run summary.
// The pipeline is built on first use and kept for the rest of the test, so settings changed
// through the state must reach the same object's next run. The parameterised cases prepare the
// same text on the loop and off it and compare the records. Later tests replace the trust check
// and the guidance presenter to follow the permission path; the last one exercises the source
// application resolver with no pipeline.
class SpeechTextPipelineTest : public ReadActionsTest {
protected:
    SpeechTextPipeline& pipeline()
    {
        // Built on the first call, so a test can arrange the state beforehand. Later calls return
        // the same object, which is why switching normalisation between two calls also tests that
        // the pipeline reads the setting afresh.
        if (!m_pipeline)
            m_pipeline = std::make_unique<SpeechTextPipeline>(
                state(),
                pipelineDependencies(state(), [](const AppState&) { return std::optional<QString>(); }));
        return *m_pipeline;
    }
    ReaderHelper& helper() { return state().readerHelper(); }
    void normalisation(bool on) { state().services().speechNormalization->setEnabled(on); }

    // The ID and name that match the Discord and Vesktop profile; the empty third field is the
    // window title.
    const ReaderHelperSourceApplication discord{
        QStringLiteral("com.hnc.Discord"), QStringLiteral("Discord"), {}};
    // An application with no helper profile. Its name is padded on purpose: the summary is
    // expected to say "Text Editor" without the spaces.
    const ReaderHelperSourceApplication editor{QStringLiteral("gedit"), QStringLiteral(" Text Editor "), {}};

private:
    std::unique_ptr<SpeechTextPipeline> m_pipeline;
};

TEST_F(SpeechTextPipelineTest, SummariesOfEachKindOfRun)
{
    normalisation(false);
    // With normalisation off and no profile for the editor, no step may touch the text, so the run
    // counts as skipped and the summary names the application.
    auto result = pipeline().prepareReaderHelperSpeechText(QStringLiteral("Plain words."), editor);
    EXPECT_EQ(result.text, QStringLiteral("Plain words."));
    EXPECT_EQ(helper().readerHelperLatestProcessingResult(), ReaderHelperLatestProcessingResult::skipped);
    EXPECT_EQ(helper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper saw Text Editor but no helper profile matched."));

    // Also skipped, but for another reason: without a source application the summary must not
    // speak of a profile that failed to match.
    pipeline().prepareReaderHelperSpeechText(QStringLiteral("Plain words."), std::nullopt);
    EXPECT_EQ(helper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper skipped because no source app was captured."));

    // The profile matches here, but the text has no mention and already ends in a full stop, so
    // its rules find nothing to do. That is recorded as unchanged, which is distinct from skipped.
    pipeline().prepareReaderHelperSpeechText(QStringLiteral("Plain words."), discord);
    EXPECT_EQ(helper().readerHelperLatestProcessingResult(), ReaderHelperLatestProcessingResult::unchanged);
    EXPECT_EQ(
        helper().readerHelperLastRunSummary(),
        QStringLiteral("Reader Helper matched Discord + Vesktop for Discord but left the text unchanged."));

    normalisation(true);
    // Normalisation does not depend on a source application. Even with none captured, a changed
    // price makes the run applied, and that summary takes the place of the one about the missing
    // application.
    result = pipeline().prepareReaderHelperSpeechText(QStringLiteral("It costs $5."), std::nullopt);
    EXPECT_EQ(helper().readerHelperLatestProcessingResult(), ReaderHelperLatestProcessingResult::applied);
    EXPECT_EQ(helper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper applied Speech normalization for captured text."));
}

TEST_F(SpeechTextPipelineTest, CaptureStatusNamesWhatWasAppliedAndOriginalTextIsAsCaptured)
{
    normalisation(true);
    // One text that sets off several steps at once: a mention, a price and a last line without
    // closing punctuation. The zero-width space shows that originalText is kept from before any
    // cleaning.
    const QString captured = QStringLiteral("thanks @alex\u200B it costs $5\nImage");
    const auto result = pipeline().prepareReaderHelperSpeechText(captured, discord);
    EXPECT_EQ(result.originalText, captured);
    // The names follow the status in a fixed order, with the profile's behaviours first and
    // normalisation last; a reordering of the steps would show up here.
    EXPECT_EQ(pipeline().captureStatusText(SpeechTextPipeline::selectionCapturedStatus, result),
              QStringLiteral(
                  "Captured selected text from another app. Reader Helper applied Strip emojis and images, "
                  "@name replacer, Add discord missing speaker punctuation, Speech normalization."));
    // A default-constructed result lists nothing as applied, so the status must come back without
    // an added sentence.
    ReaderHelperProcessingResult nothing;
    EXPECT_EQ(pipeline().captureStatusText(QStringLiteral("Status."), nothing), QStringLiteral("Status."));
}

TEST_F(SpeechTextPipelineTest, EngineSafePassRemovesTheVariationSelectorBeforeTheEmojiRule)
{
    normalisation(false);
    // The heart is U+2764 followed by the variation selector U+FE0F. Once the selector is gone,
    // the emoji rule leaves the bare heart alone; in the other order the rule would meet the pair.
    // The closing full stop keeps the punctuation rule out of the result.
    const auto result = pipeline().prepareReaderHelperSpeechText(
        QString::fromUtf8("love \xE2\x9D\xA4\xEF\xB8\x8F."), discord);
    EXPECT_EQ(result.text, QString::fromUtf8("love \xE2\x9D\xA4."));
}

TEST_F(SpeechTextPipelineTest, NormalisationOnlyFormKeepsTheLatestResultWhenNothingChanges)
{
    normalisation(true);
    // Seeded with a value that a recorded run would replace, so that a stray write of "unchanged"
    // or "applied" is noticed below.
    helper().setReaderHelperLatestProcessingResult(ReaderHelperLatestProcessingResult::skipped);
    const QString summary = helper().readerHelperLastRunSummary();
    EXPECT_EQ(pipeline().prepareNormalizedSpeechText(QStringLiteral("Nothing to change."),
                                                     QStringLiteral("clipboard text")),
              QStringLiteral("Nothing to change."));
    EXPECT_EQ(helper().readerHelperLatestProcessingResult(), ReaderHelperLatestProcessingResult::skipped);
    EXPECT_EQ(helper().readerHelperLastRunSummary(), summary);

    // Checked for a difference, not for exact words, as the wording belongs to the normaliser. The
    // second argument ends the summary: "clipboard text" gives "for clipboard text."
    EXPECT_NE(pipeline().prepareNormalizedSpeechText(QStringLiteral("It costs $5."),
                                                     QStringLiteral("clipboard text")),
              QStringLiteral("It costs $5."));
    EXPECT_EQ(helper().readerHelperLatestProcessingResult(), ReaderHelperLatestProcessingResult::applied);
    EXPECT_EQ(helper().readerHelperLastRunSummary(),
              QStringLiteral("Reader Helper applied Speech normalization for clipboard text."));

    normalisation(false);
    helper().setReaderHelperLatestProcessingResult(std::nullopt);
    // Switching normalisation off still leaves the scalar pass, so the expected text is computed
    // with normalizeScalars. Whatever that pass does to the line ending, it does not count as a
    // run and the result stays empty.
    EXPECT_EQ(pipeline().prepareNormalizedSpeechText(QStringLiteral("It costs $5.\r\n"),
                                                     QStringLiteral("web article text")),
              SpeechTextNormalizer::normalizeScalars(QStringLiteral("It costs $5.\r\n")));
    EXPECT_FALSE(helper().readerHelperLatestProcessingResult());
}

// The form that prepares off the loop gives the text the loop's form gives and records the same run, once
// the text comes back; a pipeline that goes meanwhile cancels it and records nothing.
struct OffTheLoopCase {
    // Becomes part of the test's name, once the characters that are not letters or digits are
    // replaced.
    const char* name;
    bool normalises;
    const char* text;
};

// The first case changes the text and records an applied run. The other two must leave the earlier
// run in place, one because nothing needs changing and one because the setting is off.
const OffTheLoopCase offTheLoopCases[] = {
    {"normalised", true, "It costs $5."},
    {"nothing to normalise", true, "Nothing to change."},
    {"normalisation off", false, "It costs $5.\r\n"},
};

class SpeechTextOffTheLoopTest : public SpeechTextPipelineTest,
                                 public ::testing::WithParamInterface<OffTheLoopCase> {
protected:
    // The off-the-loop form does its work on this lane, so a test that holds the lane can stop a
    // preparation halfway.
    void configure(AppStateEnvironment& env) override { env.services.storeLane = lane; }
    // A failed ASSERT between hold() and release() returns from the test at once, and this still
    // frees the lane. It also means release() has to accept being called with nothing held, or a
    // second time.
    void TearDown() override { release(); }
    // Holds the lane with a job of the test's until release().
    void hold() { held.hold(executor); }
    void release() { held.release(); }
    // Everything one preparation leaves behind. The defaulted comparison covers all three fields,
    // so a single EXPECT_EQ checks the text together with both state values.
    struct Run {
        QString text;
        std::optional<ReaderHelperLatestProcessingResult> result;
        QString summary;
        bool operator==(const Run&) const = default;
    };
    // Reads the state when called. In recorded(prepare(...)) the argument is evaluated first, so
    // the values read are those after the run.
    Run recorded(QString text)
    {
        return {std::move(text), helper().readerHelperLatestProcessingResult(),
                helper().readerHelperLastRunSummary()};
    }
    // Must stay declared before lane: members are initialised in order of declaration, and lane is
    // a reference obtained from this object.
    vz::testing::HeldLane held;
    const std::shared_ptr<SerialLane>& lane = held.lane();
    // Puts back the two state values; the run's text has no place in the state and is ignored.
    void startFrom(const Run& run)
    {
        helper().setReaderHelperLatestProcessingResult(run.result);
        helper().setReaderHelperLastRunSummary(run.summary);
    }
};

TEST_P(SpeechTextOffTheLoopTest, GivesTheTextAndRunOfTheLoopsForm)
{
    normalisation(GetParam().normalises);
    const QString text = QString::fromUtf8(GetParam().text);
    const Run before{{}, ReaderHelperLatestProcessingResult::skipped, QStringLiteral("An earlier run.")};
    startFrom(before);
    const Run onTheLoop =
        recorded(pipeline().prepareNormalizedSpeechText(text, QStringLiteral("clipboard text")));

    // Both forms must start from the same record. Without this reset an off-the-loop form that
    // recorded nothing would still show the loop form's applied run and pass.
    startFrom(before);
    std::optional<QString> prepared;
    // The coroutine lambda captures nothing and takes what it needs as parameters, because those
    // live in the coroutine frame while the lambda object itself is gone after this statement. The
    // pipeline and the output are passed by address and must outlive the task.
    auto task =
        spawn(executor, [](SpeechTextPipeline& p, QString t, std::optional<QString>* out) -> Task<void> {
            *out = co_await p.prepareNormalizedSpeechTextOffTheLoop(t, QStringLiteral("clipboard text"));
        }(pipeline(), text, &prepared));
    ASSERT_TRUE(executor.runUntil([&] { return task.isDone(); }));
    ASSERT_TRUE(prepared);
    // For "It costs $5." both records hold the changed text and an applied run; for the other two
    // cases both still hold skipped and "An earlier run."
    EXPECT_EQ(recorded(*prepared), onTheLoop);
}

TEST_P(SpeechTextOffTheLoopTest, APipelineThatGoesMeanwhileRecordsNothing)
{
    normalisation(GetParam().normalises);
    const Run before{{}, ReaderHelperLatestProcessingResult::skipped, QStringLiteral("An earlier run.")};
    startFrom(before);
    // Held before the task is spawned, so the work cannot finish before the pipeline is destroyed.
    hold();
    // A pipeline of the test's own, since the fixture's lives until the end of the test and this
    // one has to go midway.
    auto gone = std::make_unique<SpeechTextPipeline>(
        state(), pipelineDependencies(state(), [](const AppState&) { return std::optional<QString>(); }));
    bool cancelled = false;
    auto task = spawn(executor, [](SpeechTextPipeline& p, QString t, bool* cancelled) -> Task<void> {
        try {
            co_await p.prepareNormalizedSpeechTextOffTheLoop(t, QStringLiteral("clipboard text"));
        } catch (const CancellationError&) {
            *cancelled = true;
        }
    }(*gone, QString::fromUtf8(GetParam().text), &cancelled));
    // Brings the coroutine as far as its wait on the lane. If it were already done here,
    // destroying the pipeline would prove nothing.
    executor.runUntilIdle();
    ASSERT_FALSE(task.isDone()) << "the text waits on the lane";
    // Destroyed first and released second, so the held work comes back to a pipeline that no
    // longer exists. From here the coroutine's reference p is dead and its body must not use it.
    gone.reset();
    release();
    ASSERT_TRUE(executor.runUntil([&] { return task.isDone(); }));
    EXPECT_TRUE(cancelled);
    // The text is empty on both sides, so this compares just the result and the summary with the
    // earlier run.
    EXPECT_EQ(recorded({}), before);
}

INSTANTIATE_TEST_SUITE_P(SpeechText, SpeechTextOffTheLoopTest, ::testing::ValuesIn(offTheLoopCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may not contain spaces, so "nothing to normalise"
                             // becomes "nothing_to_normalise". The cast is needed because isalnum
                             // is undefined for negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(SpeechTextPipelineTest, ReadSelectionEntryExcludesItselfAndHandsTheFlagThrough)
{
    normalisation(false);
    resolver->application = discord;
    capture->answer = QStringLiteral("hi @sam");
    // The first argument allows asking for permission; the second is the menu bar flag, which must
    // reach the capture unchanged. The Discord rules then turn "hi @sam" into "hi mentioned sam.",
    // replacing the mention and adding the full stop.
    const auto result = pipeline().captureSelectedTextForSpeech(true, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, QStringLiteral("hi mentioned sam."));
    EXPECT_EQ(result->sourceApplication, discord);
    EXPECT_TRUE(capture->lastMenuBarFlag);
    // Our own ID is excluded from the lookup, so that a read started while one of our windows is
    // in front is not attributed to ourselves.
    EXPECT_EQ(resolver->lastExcluded, QSet<QString>{QStringLiteral("com.vevozozu.app")});
    EXPECT_EQ(state().permissions().accessibilityPermissionState(), AccessibilityPermissionState::granted);

    // A failed capture passes through and leaves the latest run alone.
    const QString summary = helper().readerHelperLastRunSummary();
    capture->answer = fail(SelectionCaptureError::of(SelectionCaptureError::Kind::emptySelection));
    const auto failed = pipeline().captureSelectedTextForSpeech(true, false);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, SelectionCaptureError::Kind::emptySelection);
    EXPECT_EQ(helper().readerHelperLastRunSummary(), summary);
}

TEST_F(SpeechTextPipelineTest, UntrustedProcessIsAskedForPermissionWhenTheTextDidNotComeWithoutIt)
{
    // The third callback is the trust check, and its argument says whether the desktop may prompt.
    // Here it refuses either way.
    SpeechTextPipeline untrusted(
        state(),
        pipelineDependencies(
            state(), [](const AppState&) { return std::optional<QString>(); }, [](bool) { return false; }));
    capture->answer =
        fail(SelectionCaptureError::of(SelectionCaptureError::Kind::clipboardFallbackUnavailable));
    const auto result = untrusted.captureSelectedTextForSpeech(true, false);
    ASSERT_FALSE(result);
    // The capture is tried once before permission comes up. Its own error is then replaced, since
    // for an untrusted process the missing access is what the caller has to act on.
    EXPECT_EQ(result.error().kind, SelectionCaptureError::Kind::permissionRequired);
    EXPECT_EQ(capture->calls, 1);
    EXPECT_EQ(state().permissions().accessibilityPermissionState(), AccessibilityPermissionState::notGranted);

    // Without the prompt nothing is tried: the caller only wanted what accessibility gives.
    EXPECT_EQ(untrusted.captureSelectedTextForSpeech(false, false).error().kind,
              SelectionCaptureError::Kind::permissionRequired);
    EXPECT_EQ(capture->calls, 1);
}

// Answers the guidance as told and remembers what it was asked.
class AnsweringGuidance final : public PermissionGuidancePresenting {
public:
    explicit AnsweringGuidance(bool answer) : answer(answer) {}
    // Logs the kind before answering, so a declined request is counted too. Returning false
    // declines and true goes on.
    bool presentGuidance(PermissionGuidanceKind kind) override
    {
        shown << kind;
        return answer;
    }
    QString explanation(PermissionGuidanceKind) const override { return QStringLiteral("Why and how."); }
    bool answer;
    QList<PermissionGuidanceKind> shown;
};

class GuidedPipelineTest : public SpeechTextPipelineTest {
protected:
    // The environment and the test share one presenter, so a test can change the answer after the
    // state has been built.
    void configure(AppStateEnvironment& env) override { env.services.permissionGuidancePresenter = guidance; }
    std::shared_ptr<AnsweringGuidance> guidance = std::make_shared<AnsweringGuidance>(false);
};

TEST_F(GuidedPipelineTest, AnUntrustedProcessExplainsFirstAndADeclineAsksTheDesktopNothing)
{
    // Collects the prompt flag of each trust check in order: false is a quiet query, true one that
    // lets the desktop ask. Declared before the pipeline, whose callback refers to it.
    QList<bool> trustAsked;
    SpeechTextPipeline untrusted(state(),
                                 pipelineDependencies(
                                     state(), [](const AppState&) { return std::optional<QString>(); },
                                     [&](bool prompt) {
                                         trustAsked << prompt;
                                         return false;
                                     }));
    capture->answer = fail(SelectionCaptureError::of(SelectionCaptureError::Kind::noFocusedElement));
    const auto declined = untrusted.captureSelectedTextForSpeech(true, false);
    ASSERT_FALSE(declined);
    EXPECT_EQ(declined.error().kind, SelectionCaptureError::Kind::permissionRequired);
    EXPECT_EQ(guidance->shown, QList{PermissionGuidanceKind::readSelection});
    // After a decline the explanation stays readable as the capture status, and the trust log
    // below holds just the quiet query.
    EXPECT_EQ(state().status().captureStatus(), QStringLiteral("Why and how."));
    EXPECT_EQ(trustAsked, QList<bool>{false});
    EXPECT_EQ(capture->calls, 1);

    // Going on asks the desktop with its prompt; without a prompt nothing is explained.
    guidance->answer = true;
    trustAsked.clear();
    EXPECT_FALSE(untrusted.captureSelectedTextForSpeech(true, false));
    // Two checks in one read: the quiet one comes first, and the prompting one follows once the
    // guidance is accepted. The read still fails because the callback refuses both.
    EXPECT_EQ(trustAsked, (QList<bool>{false, true}));
    EXPECT_FALSE(untrusted.captureSelectedTextForSpeech(false, false));
    // One showing from the declined read and one from the accepted read; the read without a prompt
    // added none.
    EXPECT_EQ(guidance->shown.size(), 2);

    // Nothing selected (an xterm with an empty primary selection): said so, with no access asked for.
    capture->answer = fail(SelectionCaptureError::of(SelectionCaptureError::Kind::emptySelection));
    trustAsked.clear();
    const auto nothing = untrusted.captureSelectedTextForSpeech(true, false);
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().kind, SelectionCaptureError::Kind::emptySelection);
    EXPECT_EQ(guidance->shown.size(), 2);
    // Looks for a prompting check instead of comparing the whole list, so quiet queries remain
    // allowed.
    EXPECT_FALSE(trustAsked.contains(true));

    // Text that came without accessibility (the primary selection, a copy) is read with nothing asked.
    capture->answer = QStringLiteral("Selected in a terminal.");
    trustAsked.clear();
    const auto read = untrusted.captureSelectedTextForSpeech(true, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->originalText, QStringLiteral("Selected in a terminal."));
    EXPECT_EQ(guidance->shown.size(), 2);
    EXPECT_FALSE(trustAsked.contains(true));
}

TEST_F(SpeechTextPipelineTest, SettingsActionsSaveAndSayWhatChanged)
{
    ReaderHelperSettings::setReaderHelperBehavior(state(), ReaderHelperBehaviorID::stripEmojis, false);
    EXPECT_EQ(helper().readerHelperStatus(),
              QStringLiteral("Disabled Strip emojis and images for Discord and Vesktop."));
    // Parses the stored configuration anew on each call, so it shows the latest save. It
    // dereferences the stored value and so needs the key to be present.
    const auto saved = [&] {
        return nlohmann::json::parse(defaults->dataValue(readerHelperConfigurationKey)->toStdString());
    };
    // Assignments are addressed by position: index 1 is the emoji rule and, further down, index 4
    // the URL rule. Reordering the saved list breaks these checks.
    EXPECT_FALSE(saved()["assignments"][1]["isEnabled"].get<bool>());

    // Removing the key first is what lets the check below tell a new save from the earlier one. An
    // unknown behaviour leaves the status message as it was.
    defaults->remove(readerHelperConfigurationKey);
    ReaderHelperSettings::setReaderHelperBehavior(state(), QStringLiteral("no-such-behaviour"), true);
    EXPECT_EQ(helper().readerHelperStatus(),
              QStringLiteral("Disabled Strip emojis and images for Discord and Vesktop."));
    EXPECT_TRUE(defaults->dataValue(readerHelperConfigurationKey)); // still saved

    ReaderHelperSettings::setReaderHelperURLReplacementText(state(), QStringLiteral("a link"));
    EXPECT_EQ(saved()["assignments"][4]["settings"]["urlReplacementText"], "a link");
    EXPECT_EQ(helper().readerHelperStatus(),
              QStringLiteral("Updated the Discord and Vesktop URL replacement text."));

    ReaderHelperSettings::setSpeechTextNormalizationEnabled(state(), false);
    EXPECT_EQ(defaults->boolValue(QStringLiteral("speechTextNormalizationEnabled")), false);
    EXPECT_EQ(helper().readerHelperStatus(),
              QStringLiteral("Speech normalization is off. Discord and Vesktop Reader Helper cleanup still "
                             "runs when enabled."));
    ReaderHelperSettings::setSpeechTextNormalizationEnabled(state(), true);
    EXPECT_EQ(defaults->boolValue(QStringLiteral("speechTextNormalizationEnabled")), true);

    ReaderHelperSettings::setReaderHelperDiscordVesktopEnabled(state(), false);
    EXPECT_FALSE(saved()["discordVesktopEnabled"].get<bool>());
    EXPECT_EQ(helper().readerHelperStatus(), QStringLiteral("Discord and Vesktop Reader Helper is off."));
    // The same pipeline input that matches the profile elsewhere matches none once the profile is
    // switched off, so the setting takes effect on the next run.
    const auto off = pipeline().prepareReaderHelperSpeechText(QStringLiteral("hi @sam"), discord);
    EXPECT_TRUE(off.matchedProfileIDs.isEmpty());
}

TEST(FrontmostApplicationResolverTest, ExclusionAndTheWindowManagersFacts)
{
    // The ID is padded and oddly cased to test how it is compared with the excluded IDs.
    std::optional<ReaderHelperSourceApplication> front =
        ReaderHelperSourceApplication{QStringLiteral(" Com.Vevozozu.App "), QStringLiteral("Vevozozu"), {}};
    // Captures front by reference, so the reset further down changes what the resolver sees.
    FrontmostApplicationResolver resolver([&] { return front; });
    EXPECT_FALSE(resolver.resolveSourceApplication({QStringLiteral("com.vevozozu.APP")}));
    // Case is ignored, and the front application's ID is trimmed, but an excluded entry is not:
    // with its leading space this one matches nothing and the application is returned.
    EXPECT_TRUE(resolver.resolveSourceApplication({QStringLiteral(" com.vevozozu.app")}));
    front.reset();
    EXPECT_FALSE(resolver.resolveSourceApplication({}));

    const qint64 self = 100;
    // The second number is the process ID, which differs from self. The title loses its outer
    // spaces but keeps the double space inside.
    ActiveWindowFacts window{9, 200, QStringLiteral("Navigator"), QStringLiteral("firefox"),
                             QStringLiteral("  Page  title ")};
    EXPECT_EQ(FrontmostApplicationResolver::sourceApplication(window, self),
              (ReaderHelperSourceApplication{QStringLiteral("firefox"), QStringLiteral("firefox"),
                                             QStringLiteral("Page  title")}));
    // A lookup replaces just the shown name, and its answer is trimmed as well.
    const FrontmostApplicationResolver::DisplayNames names = [](const QString& windowClass) {
        return windowClass == QLatin1String("firefox")
                   ? std::optional<QString>(QStringLiteral(" Firefox Web Browser "))
                   : std::nullopt;
    };
    EXPECT_EQ(FrontmostApplicationResolver::sourceApplication(window, self, names)->displayName,
              QStringLiteral("Firefox Web Browser"));
    // A class of spaces counts as missing and the class instance stands in for both ID and name; a
    // blank title becomes no title, not an empty one.
    window.className = QStringLiteral("  ");
    window.title = QStringLiteral("   ");
    EXPECT_EQ(FrontmostApplicationResolver::sourceApplication(window, self),
              (ReaderHelperSourceApplication{QStringLiteral("Navigator"), QStringLiteral("Navigator"),
                                             std::nullopt}));
    window.classInstance.clear();
    EXPECT_FALSE(FrontmostApplicationResolver::sourceApplication(window, self));
    // A usable class is put back first, so that the process ID is the sole reason for the refusal
    // that follows.
    window.className = QStringLiteral("x");
    window.processID = self;
    EXPECT_FALSE(FrontmostApplicationResolver::sourceApplication(window, self));
    EXPECT_FALSE(FrontmostApplicationResolver::sourceApplication(std::nullopt, self));
}

} // namespace
