// The observation rules: which assignments notify, the in-place changes, records without equality, and
// the change hooks that run before observers hear of a change.

#include "AppStateFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include <QSignalSpy>
#include <cmath>
#include <functional>

namespace vz::test {
namespace {

// Checks when an assignment to the state is announced to observers. A table describes the cases:
// the test lets a row prepare the state, attaches a spy to the named signal, performs the change
// and compares the count. Values that can be compared stay silent when equal, while records
// without equality and in-place changes notify on each assignment. The tests after the table
// follow the change hooks, which rebuild indexes, clear durations or write defaults before
// observers hear of the change.
struct NotificationCase {
    const char* name;
    std::function<void(AppState&)> arrange; // runs before the spy listens
    std::function<void(AppState&)> act;
    // A function rather than a pointer, because the table is built before a state exists; it picks
    // the sender out of the state the test creates.
    std::function<QObject*(AppState&)> group;
    // Signals are kept in their string form so that signals of different classes fit in one table.
    const char* signal;
    int expected;
};

// Googletest finds this by the argument's type, so it must stay in the same namespace as
// NotificationCase. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const NotificationCase& c, std::ostream* os)
{
    *os << c.name;
}

// The two strings look alike but differ in length, 4 code units against 5, so a plain QString
// comparison calls them different.
const QString precomposed = QStringLiteral("caf\u00e9");
const QString decomposed = QStringLiteral("cafe\u0301");

// Builds the same contents on every call, so a notification for a second assignment cannot come
// from a difference in the data.
OverlayScrubPreview somePreview()
{
    OverlayScrubPreview preview;
    preview.itemID = uuid(1);
    preview.previewText = QStringLiteral("Text");
    return preview;
}

// ID, engine and spoken form are fixed, so two calls with the same written form give equal
// overrides.
PronunciationOverride overrideFor(const QString& written)
{
    return {uuid(90), QString(EngineIdentifier::tindrel), written, QStringLiteral("spoken"), true};
}

// A null arrange means the row starts from the state as constructed. Rows come in groups: the
// value rules first, then the changes that clear the Playlist's visible durations, then lists,
// requests and options.
const NotificationCase notificationCases[] = {
    {"equal string stores silently", nullptr,
     [](AppState& s) { s.status().setInteractionStatus(StatusTexts::initialInteractionStatus); },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(interactionStatusChanged()), 0},
    {"different string notifies", nullptr,
     [](AppState& s) { s.status().setInteractionStatus(QStringLiteral("Other")); },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(interactionStatusChanged()), 1},
    {"canonically equivalent string is the same text",
     [](AppState& s) { s.status().setInteractionStatus(precomposed); },
     [](AppState& s) { s.status().setInteractionStatus(decomposed); },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(interactionStatusChanged()), 0},
    {"NaN notifies on every assignment", nullptr,
     [](AppState& s) {
         // NaN compares unequal even to itself, so the second assignment counts as a change as
         // well, which makes 2.
         s.look().setReadNowOverlayBackgroundBlur(NAN);
         s.look().setReadNowOverlayBackgroundBlur(NAN);
     },
     [](AppState& s) { return (QObject*)&s.look(); }, SIGNAL(readNowOverlayBackgroundBlurChanged()), 2},
    {"zero and negative zero are one value",
     [](AppState& s) { s.look().setReadNowOverlayBackgroundBlur(0.0); },
     [](AppState& s) { s.look().setReadNowOverlayBackgroundBlur(-0.0); },
     [](AppState& s) { return (QObject*)&s.look(); }, SIGNAL(readNowOverlayBackgroundBlurChanged()), 0},
    {"record without equality notifies every assignment",
     [](AppState& s) { s.playerTransport().setOverlayScrubPreview(somePreview()); },
     [](AppState& s) {
         // Arrange has already stored the same preview, yet both assignments here are announced,
         // since the record offers no way to tell that nothing changed.
         s.playerTransport().setOverlayScrubPreview(somePreview());
         s.playerTransport().setOverlayScrubPreview(somePreview());
     },
     [](AppState& s) { return (QObject*)&s.playerTransport(); }, SIGNAL(overlayScrubPreviewChanged()), 2},
    {"absent record without equality still notifies", nullptr,
     [](AppState& s) { s.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt); },
     [](AppState& s) { return (QObject*)&s.playerTransport(); },
     SIGNAL(overlayCommittedScrubPresentationChanged()), 1},
    {"list of records without equality notifies", nullptr,
     [](AppState& s) { s.diagnostics().setPlaybackDiagnosticsHistory({}); },
     [](AppState& s) { return (QObject*)&s.diagnostics(); }, SIGNAL(playbackDiagnosticsHistoryChanged()), 1},
    {"absent optional cleared again stores silently", nullptr,
     [](AppState& s) { s.status().setRequestedSettingsSection(std::nullopt); },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(requestedSettingsSectionChanged()), 0},
    {"payload change of an enumeration notifies",
     [](AppState& s) {
         // Arrange and act use the same case, failure, and differ in the reason alone, so the
         // comparison must reach into the payload.
         s.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::timedOut));
     },
     [](AppState& s) {
         s.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::cancelled));
     },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(readURLFeedbackChanged()), 1},
    {"same case and payload stores silently",
     [](AppState& s) { s.status().setReadURLFeedback(ReadURLFeedback::success(QStringLiteral("Title"))); },
     [](AppState& s) { s.status().setReadURLFeedback(ReadURLFeedback::success(QStringLiteral("Title"))); },
     [](AppState& s) { return (QObject*)&s.status(); }, SIGNAL(readURLFeedbackChanged()), 0},
    {"in-place change always notifies", nullptr,
     [](AppState& s) { s.queue().queueItemsField().change([](QList<QueueItem>&) {}); },
     [](AppState& s) { return (QObject*)&s.queue(); }, SIGNAL(queueItemsChanged()), 1},
    {"a different engine clears the visible durations", nullptr,
     [](AppState& s) {
         // Selecting another engine is done on the voice group but observed on the Playlist: the
         // spy listens to the durations, which a hook clears. The row stores no durations first,
         // so the clearing is announced without the row having put something there to drop.
         s.services().voiceSelection->selectBackend(QStringLiteral("other_engine"),
                                                    s.voices().selectedVoiceID());
     },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"the same engine leaves them", nullptr,
     [](AppState& s) {
         // Passing back the current engine and voice must leave the durations alone, otherwise
         // confirming a selection would throw exact values away.
         s.services().voiceSelection->selectBackend(s.voices().selectedBackendID(),
                                                    s.voices().selectedVoiceID());
     },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     0},
    {"a different voice clears them", nullptr,
     [](AppState& s) {
         // The engine stays the same here, so the voice by itself is enough to clear the
         // durations.
         s.services().voiceSelection->selectBackend(s.voices().selectedBackendID(),
                                                    QStringLiteral("am_adam"));
     },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"a new Kokoro speed clears them", nullptr,
     [](AppState& s) { s.services().speechSpeeds->setKokoroSpeed(1.5); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"the same Kokoro speed leaves them", nullptr,
     [](AppState& s) { s.services().speechSpeeds->setKokoroSpeed(1.0); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     0},
    {"a new second-engine speed clears them", nullptr,
     [](AppState& s) { s.services().speechSpeeds->setSupertonicSpeed(1.2); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"changed overrides clear them", nullptr,
     [](AppState& s) { s.pronunciation().setPronunciationOverrides({overrideFor(QStringLiteral("AI"))}); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"the same overrides leave them",
     [](AppState& s) { s.pronunciation().setPronunciationOverrides({overrideFor(QStringLiteral("AI"))}); },
     [](AppState& s) { s.pronunciation().setPronunciationOverrides({overrideFor(QStringLiteral("AI"))}); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     0},
    {"the same queue list notifies nobody",
     [](AppState& s) { s.queue().setQueueItems({queueItem(uuid(1))}); },
     [](AppState& s) { s.queue().setQueueItems(s.queue().queueItems()); },
     [](AppState& s) { return (QObject*)&s.queue(); }, SIGNAL(queueItemsChanged()), 0},
    {"the same Playlist list still announces the visible durations",
     [](AppState& s) { s.playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)})}); },
     [](AppState& s) { s.playlist().setPlaylistItems(s.playlist().playlistItems()); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistVisibleDurationByItemIDChanged()),
     1},
    {"the same Playlist list notifies no Playlist observer",
     [](AppState& s) { s.playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)})}); },
     [](AppState& s) { s.playlist().setPlaylistItems(s.playlist().playlistItems()); },
     [](AppState& s) { return (QObject*)&s.playlist(); }, SIGNAL(playlistItemsChanged()), 0},
    {"the idle reading request notifies also when the same request is handed over again",
     [](AppState& s) {
         s.playerTransport().setIdleHugeReadingRequest(makePanelRequest(TextInspectionPanelSource::queue));
     },
     [](AppState& s) {
         // Three assignments give three signals: the same request again, then null, then null over
         // null. Neither an identical pointer nor a repeated null is filtered out.
         s.playerTransport().setIdleHugeReadingRequest(s.playerTransport().idleHugeReadingRequest());
         s.playerTransport().setIdleHugeReadingRequest(nullptr);
         s.playerTransport().setIdleHugeReadingRequest(nullptr);
     },
     [](AppState& s) { return (QObject*)&s.playerTransport(); }, SIGNAL(idleHugeReadingRequestChanged()), 3},
    {"a text-inspection option set to its value notifies nobody", nullptr,
     [](AppState& s) { s.textInspection().setTextInspectionClickToJumpEnabled(true); },
     [](AppState& s) { return (QObject*)&s.textInspection(); },
     SIGNAL(textInspectionClickToJumpEnabledChanged()), 0},
    {"a changed text-inspection option notifies", nullptr,
     [](AppState& s) { s.textInspection().setTextInspectionQueueItemLinesEnabled(false); },
     [](AppState& s) { return (QObject*)&s.textInspection(); },
     SIGNAL(textInspectionQueueItemLinesEnabledChanged()), 1},
};

// Joins the state fixture with a table row as parameter, so a row runs as its own test on its own
// state.
class NotificationTest : public AppStateTest, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(NotificationTest, NotifiesAsTheValueRuleSays)
{
    const NotificationCase& c = GetParam();
    AppState& s = state();
    if (c.arrange)
        c.arrange(s);
    // The spy is created after arrange, so signals sent while preparing are not counted.
    QSignalSpy spy(c.group(s), c.signal);
    // A misspelled signal would leave the spy with a count of 0, and the rows that expect silence
    // would pass for the wrong reason.
    ASSERT_TRUE(spy.isValid());
    c.act(s);
    EXPECT_EQ(spy.count(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, NotificationTest, ::testing::ValuesIn(notificationCases), caseName);

// Works on a bare Observable, without the state, to show that the hook and the notification follow
// different rules.
TEST(ObservableTest, InitializeAndEqualAssignmentsNeverNotifyButTheHookRunsEveryTime)
{
    int notified = 0;
    std::vector<int> previousSeen;
    Observable<int> field([&] { ++notified; }, 1);
    field.initialize(2);
    // The hook is set after initialize, so the list of previous values begins with the first set.
    field.setChangeHook([&](const int& previous) { previousSeen.push_back(previous); });
    field.set(2);
    field.set(3);
    // The in-place change writes the value that is already there and still notifies, because
    // change does not compare before and after.
    field.change([](int& v) { v = 3; });
    EXPECT_EQ(notified, 2);
    // The hook receives the value from before the assignment: 2 for the silent set(2), 2 for
    // set(3), and 3 for the in-place change. Observers heard of the last two alone.
    EXPECT_EQ(previousSeen, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(field.value(), 3);
}

// The stored defaults are read directly after each setter, so the option has to be written during
// the assignment and not at some later moment.
TEST_F(AppStateTest, TextInspectionOptionsAreWrittenThroughOnEveryAssignment)
{
    TextInspection& options = state().textInspection();
    options.setTextInspectionFollowPlaybackEnabled(true); // unchanged: no notification, still written
    EXPECT_EQ(defaults->boolValue(TextInspection::followPlaybackKey), true);
    options.setTextInspectionClickToJumpEnabled(false);
    EXPECT_EQ(defaults->boolValue(TextInspection::clickToJumpKey), false);
    options.setTextInspectionQueueItemLinesEnabled(false);
    EXPECT_EQ(defaults->boolValue(TextInspection::queueItemLinesKey), false);
    options.setTextInspectionReadingTextSize(TextInspectionReadingTextSize::pt41);
    // The size is stored as its number of points, 41, not as the position of the enumerator.
    EXPECT_EQ(defaults->integerValue(TextInspection::readingTextSizeKey), 41);

    // A second state built from the same environment reads the stored values back, which shows
    // that both directions use the same keys.
    const AppState again(environment()); // as the next launch reads them
    EXPECT_FALSE(again.textInspection().textInspectionClickToJumpEnabled());
    EXPECT_EQ(again.textInspection().textInspectionReadingTextSize(), TextInspectionReadingTextSize::pt41);
}

TEST_F(AppStateTest, AnActiveChunkMapMovesTheRevisionOnlyWhenTheMapsChange)
{
    TextInspection& inspection = state().textInspection();
    const quint64 start = inspection.liveTextInspectionProjectionRevision();
    const TextInspectionChunkIDMap map{{0, {uuid(2), 1}}};
    // Counting from start: the new map gives +1 and its repetition nothing, the changed map +2,
    // its removal +3, and removing what is already gone nothing.
    inspection.setActiveChunkIDMap(uuid(1), map);
    inspection.setActiveChunkIDMap(uuid(1), map);
    EXPECT_EQ(inspection.liveTextInspectionProjectionRevision(), start + 1);
    inspection.setActiveChunkIDMap(uuid(1), TextInspectionChunkIDMap{{0, {uuid(2), 2}}});
    inspection.setActiveChunkIDMap(uuid(1), std::nullopt);
    inspection.setActiveChunkIDMap(uuid(1), std::nullopt);
    EXPECT_EQ(inspection.liveTextInspectionProjectionRevision(), start + 3);
}

TEST_F(AppStateTest, ObserversOfTheQueueSeeItsIndexesAlreadyRebuilt)
{
    AppState& s = state();
    // Three outcomes are kept apart: no value means the signal never came, false means it came
    // before the indexes were ready, true is the wanted order.
    std::optional<bool> indexedWhenNotified;
    // The lambda runs inside setQueueItems, while the signal is being sent, so it sees the indexes
    // and metrics exactly as an observer would.
    QObject::connect(&s.queue(), &Queue::queueItemsChanged, [&] {
        indexedWhenNotified = s.queue().queueItemsByID().contains(uuid(7)) &&
                              s.queue().queueTransportMetrics().nextQueuedItemID == uuid(7);
    });
    s.queue().setQueueItems({queueItem(uuid(7))});
    // Stops the test if no signal came, since the next line reads the optional's value.
    ASSERT_TRUE(indexedWhenNotified.has_value());
    EXPECT_TRUE(*indexedWhenNotified);
}

TEST_F(AppStateTest, ADifferentEngineNotifiesBothTheEngineAndTheDurations)
{
    AppState& s = state();
    // Durations are stored before the spies attach, so the one signal counted later belongs to the
    // clearing and not to this assignment.
    s.playlist().setPlaylistVisibleDurationByItemID({{uuid(1), 12.0}});
    QSignalSpy engine(&s.voices(), &Voices::selectedBackendIDChanged);
    QSignalSpy durations(&s.playlist(), &Playlist::playlistVisibleDurationByItemIDChanged);
    s.services().voiceSelection->selectBackend(QStringLiteral("other_engine"), s.voices().selectedVoiceID());
    EXPECT_EQ(engine.count(), 1);
    EXPECT_EQ(durations.count(), 1);
    // The signal count alone would not show that the entry is really gone.
    EXPECT_TRUE(s.playlist().playlistVisibleDurationByItemID().isEmpty());
}

TEST_F(AppStateTest, ATargetedDurationUpdateKeepsThePlaylistLookupsAndDurations)
{
    AppState& s = state();
    // Kept apart because the update below is made from it: updatingSegment returns a changed item,
    // which then replaces the one at index 0.
    const PlaylistItem first = playlistItem(uuid(10), {uuid(1), uuid(2)});
    s.playlist().setPlaylistItems({first, playlistItem(uuid(20), {uuid(3)})});
    s.queue().setQueueItems({queueItem(uuid(1))});
    (void)QueueViews::liveQueueItemGrouping(s);
    s.playlist().setPlaylistVisibleDurationByItemID({{uuid(10), 12.0}});
    // Taken after both lists are stored, since those assignments can move the revision themselves.
    const quint64 revision = s.textInspection().liveTextInspectionProjectionRevision();
    QSignalSpy items(&s.playlist(), &Playlist::playlistItemsChanged);

    // Announces a new estimate for one segment without the full effects of setPlaylistItems. It
    // relies on the item keeping its place and its segments; the last argument names the segment
    // that changed.
    s.playlist().publishTargetedSegmentUpdate(0, first.updatingSegment(uuid(2), 42.0), uuid(2));

    EXPECT_EQ(items.count(), 1);
    // An ordinary list assignment would drop the duration of a changed item; the targeted update
    // keeps it.
    EXPECT_EQ(s.playlist().playlistVisibleDurationByItemID().value(uuid(10)), 12.0);
    EXPECT_EQ(s.textInspection().liveTextInspectionProjectionRevision(), revision);
    EXPECT_EQ(s.playlist().playlistItemPosition(uuid(20)), 1);
    // The grouping was built on purpose before the update, so its absence here shows that it was
    // discarded and not simply missing from the start.
    EXPECT_FALSE(s.queue().hasLiveGrouping());
    EXPECT_EQ(s.playlist().playlistSegment(uuid(2)).value().estimatedDurationSeconds, 42.0);
    // The neighbouring segment keeps the fixture's estimate, so the new value reached segment 2
    // alone.
    EXPECT_EQ(s.playlist().playlistSegment(uuid(1)).value().estimatedDurationSeconds, 10.0);
    // The marker applies to the publishing itself and must be down again afterwards, or later
    // changes would be taken for targeted ones.
    EXPECT_FALSE(s.playlist().isPublishingTargetedDurationUpdate());
}

// A change of the Playlist drops the exact durations of the items it removed or changed; the others keep
// theirs, so their rows do not fall back to an estimate.
TEST_F(AppStateTest, APlaylistChangeDropsTheDurationsOfOnlyTheItemsItTookOrChanged)
{
    AppState& s = state();
    const PlaylistItem kept = playlistItem(uuid(10), {uuid(1)});
    const PlaylistItem edited = playlistItem(uuid(20), {uuid(2)});
    const PlaylistItem removed = playlistItem(uuid(30), {uuid(3)});
    s.playlist().setPlaylistItems({kept, edited, removed});
    // Durations are set after the list, because assigning the list drops the durations of items it
    // changes.
    s.playlist().setPlaylistVisibleDurationByItemID({{uuid(10), 83.0}, {uuid(20), 12.0}, {uuid(30), 5.0}});
    // Item 20 gets a new title and moves to the front, item 30 is left out, and item 10 is
    // unchanged but moves from index 0 to 1. Its 83 seconds survive the move, so items are matched
    // by ID and not by position.
    s.playlist().setPlaylistItems({playlistItem(uuid(20), {uuid(2)}, QStringLiteral("Renamed")), kept});
    EXPECT_EQ(s.playlist().playlistVisibleDurationByItemID(), (PlaylistVisibleDurations{{uuid(10), 83.0}}));
}

} // namespace
} // namespace vz::test
