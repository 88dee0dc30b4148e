/*
 * Checks the history records as plain values first: equality, hashing, status conversion and the
 * transformations that return a changed copy. The in-memory store is then held to those same
 * transformations, since its expected contents are built by calling them on a copy of the record
 * that was stored. A change to a transformation therefore shows in the record tests, while a store
 * that applies one wrongly shows in the store tests.
 */
#include "HistoryFixtures.h"

#include "Vevozozu/history/InMemoryHistoryEntryStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace vz {
namespace {

using test::entry;
using test::fixedTime;
using test::session;

TEST(HistoryEntry, EveryFieldTakesPartInEqualityAndHashing)
{
    // All variants are copied from this one record, because a second entry() call would differ in
    // its identifiers and hide the effect of the change.
    const HistoryEntry base = entry();
    // A row must really alter the fixture's value, as 11.5 to 11.25 or order 2 to 3 do. The rows
    // that reach through an arrow rely on entry() having filled the source context and the
    // snapshot.
    const std::vector<std::pair<const char*, std::function<void(HistoryEntry&)>>> changes{
        {"title", [](HistoryEntry& e) { e.title += u'!'; }},
        {"source", [](HistoryEntry& e) { e.source = ContentSource::clipboard; }},
        {"originalSourceText absent", [](HistoryEntry& e) { e.originalSourceText.reset(); }},
        {"source context title", [](HistoryEntry& e) { e.sourceContext->activeTitle.reset(); }},
        {"completion date", [](HistoryEntry& e) { e.completedAtDate = fixedTime(5); }},
        {"status", [](HistoryEntry& e) { e.status = HistoryEntryStatus::completed; }},
        {"actual duration", [](HistoryEntry& e) { e.actualDurationSeconds = 11.25; }},
        {"snapshot payload", [](HistoryEntry& e) { e.synthesisSnapshot->settingsPayload.reset(); }},
        {"favourite", [](HistoryEntry& e) { e.isFavorite = true; }},
        {"session order", [](HistoryEntry& e) { e.sessionOrder = 3; }},
    };
    for (const auto& [what, change] : changes) {
        HistoryEntry other = base;
        change(other);
        // Unequal records may share a hash, but equal ones must not differ in it, which is why the
        // hash can leave out a field that equality compares.
        EXPECT_NE(other, base) << what;
        // The payload is left out of the snapshot's hash; every other change shows in the entry's.
        if (std::string_view(what) != "snapshot payload")
            EXPECT_NE(qHash(other), qHash(base)) << what;
    }
    // A copy is another object with the same values, so the hash must not depend on addresses.
    EXPECT_EQ(qHash(HistoryEntry(base)), qHash(base));
}

TEST(HistoryEntry, NegativeZeroEqualsAndHashesLikePositiveZero)
{
    HistoryEntry a = entry(), b = a;
    a.actualDurationSeconds = 0.0;
    b.actualDurationSeconds = -0.0;
    // The two zeros compare equal but differ in their sign bit. A hash taken over the raw bits
    // would break the rule that equal keys hash alike, and a QHash could then miss a stored key.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(HistoryEntry, TransformationsChangeTheirFieldsOnly)
{
    const HistoryEntry e = entry();
    const HistoryEntry started = e.markingStarted(fixedTime(100), HistoryEntryLabel::inProgress);
    EXPECT_EQ(started.status, HistoryEntryStatus::inProgress);
    EXPECT_EQ(started.startedAt, fixedTime(100));
    // Starting again keeps the resume position, here 3.
    EXPECT_EQ(started.resumeChunkIndex, e.resumeChunkIndex);

    // The fixture holds a duration of 11.5 and a resume position, so an absent value has to
    // overwrite and not merely be ignored.
    const HistoryEntry completed =
        e.markingCompleted(fixedTime(200), HistoryEntryLabel::played, std::nullopt);
    EXPECT_EQ(completed.status, HistoryEntryStatus::completed);
    // Compared with literal text to pin down the label itself, not just the constant.
    EXPECT_EQ(completed.completedAt, QStringLiteral("Played"));
    EXPECT_EQ(completed.completedAtDate, fixedTime(200));
    EXPECT_EQ(completed.actualDurationSeconds, std::nullopt); // even though one was stored
    EXPECT_EQ(completed.resumeChunkIndex, std::nullopt);
    EXPECT_EQ(completed.approximateElapsedSeconds, std::nullopt);
    EXPECT_EQ(completed.startedAt, e.startedAt);

    // Begins from the completed record because entry() sets no completion date that could be kept.
    const HistoryEntry interrupted = completed.markingInterrupted(HistoryEntryLabel::interrupted, 7, 9.5);
    EXPECT_EQ(interrupted.completedAtDate, fixedTime(200)); // an interruption keeps the completion date
    EXPECT_EQ(interrupted.resumeChunkIndex, 7);
    // Absent arguments clear the stored 3 and 4.5; they do not mean "leave as it is".
    const HistoryEntry cleared =
        e.markingInterrupted(HistoryEntryLabel::interrupted, std::nullopt, std::nullopt);
    EXPECT_EQ(cleared.resumeChunkIndex, std::nullopt);
    EXPECT_EQ(cleared.approximateElapsedSeconds, std::nullopt);

    const HistoryEntry skipped = e.markingSkipped(HistoryEntryLabel::skipped);
    EXPECT_EQ(skipped.status, HistoryEntryStatus::skipped);
    EXPECT_EQ(skipped.resumeChunkIndex, std::nullopt);
    // Skipping drops the resume position but, unlike completing, leaves the duration of 11.5.
    EXPECT_EQ(skipped.actualDurationSeconds, e.actualDurationSeconds);

    // Comparing whole records also catches a change to a field that should have stayed.
    HistoryEntry expected = e;
    expected.actualDurationSeconds = 3;
    EXPECT_EQ(e.settingActualDuration(3), expected);
    expected = e;
    // The index and the elapsed time are set independently: 3 is cleared while 4.5 becomes 1.
    expected.resumeChunkIndex.reset();
    expected.approximateElapsedSeconds = 1;
    EXPECT_EQ(e.settingResumePosition(std::nullopt, 1), expected);
}

TEST(HistoryStatuses, RawValuesAndJson)
{
    for (auto status : allHistoryEntryStatuses) {
        EXPECT_EQ(historyEntryStatusFromRawValue(rawValue(status)), status);
        EXPECT_EQ(*historyEntryStatusFromJson(toJson(status)), status);
        // A status hashes exactly like its raw string.
        EXPECT_EQ(qHash(status), qHash(rawValue(status)));
    }
    for (auto status : allHistoryReadSessionStatuses) {
        EXPECT_EQ(historyReadSessionStatusFromRawValue(rawValue(status)), status);
        EXPECT_EQ(*historyReadSessionStatusFromJson(toJson(status)), status);
    }
    // Matching is case-sensitive.
    EXPECT_EQ(historyEntryStatusFromRawValue(QStringLiteral("Completed")), std::nullopt);
    EXPECT_EQ(historyEntryStatusFromRawValue(QStringLiteral("skipped")), HistoryEntryStatus::skipped);
    // The two status types have separate sets of raw values: "skipped" exists for entries but not
    // for sessions.
    EXPECT_EQ(historyReadSessionStatusFromRawValue(QStringLiteral("skipped")), std::nullopt);
    // An unknown word and a value that is no string both give a failed result, not a default
    // status.
    EXPECT_FALSE(historyEntryStatusFromJson(nlohmann::json("paused")));
    EXPECT_FALSE(historyReadSessionStatusFromJson(nlohmann::json(1)));
}

TEST(HistoryReadSession, SetStatusAndDerivedStatus)
{
    const HistoryReadSession s = session();
    const HistoryReadSession changed =
        s.settingStatus(HistoryReadSessionStatus::interrupted, std::nullopt, 50, std::nullopt);
    EXPECT_EQ(changed.completedAtDate, std::nullopt);
    EXPECT_EQ(changed.actualDurationSeconds, std::nullopt);
    EXPECT_EQ(changed.estimatedDurationSeconds, 50);
    // Ties the fields that settingStatus takes no argument for, which must come through unchanged.
    EXPECT_EQ(std::tie(changed.id, changed.title, changed.startedAt, changed.isFavorite),
              std::tie(s.id, s.title, s.startedAt, s.isFavorite));

    // The session ID is optional so that a case can also hold an entry belonging to no session.
    auto member = [&](HistoryEntryStatus status, std::optional<QUuid> sessionID) {
        HistoryEntry e = entry();
        e.status = status;
        e.sessionID = sessionID;
        return e;
    };
    using S = HistoryEntryStatus;
    using R = HistoryReadSessionStatus;
    // The cases fix the precedence: an interrupted entry outweighs one in progress, an entry not
    // yet started leaves the session in progress, and skipped counts as finished. With no entries
    // the session is completed.
    const struct {
        QList<HistoryEntry> entries;
        R expected;
    } cases[] = {
        {{}, R::completed},
        {{member(S::completed, s.id), member(S::skipped, s.id)}, R::completed},
        {{member(S::completed, s.id), member(S::notStarted, s.id)}, R::inProgress},
        {{member(S::inProgress, s.id), member(S::interrupted, s.id)}, R::interrupted},
        // Entries of other sessions do not count.
        {{member(S::completed, s.id), member(S::interrupted, QUuid::createUuid()), member(S::inProgress, {})},
         R::completed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(derivedSessionStatus(s.id, c.entries), c.expected);
}

TEST(InMemoryHistoryEntryStore, AppliesTransformationsToStoredRecordsOnly)
{
    double now = 10;
    // The clock moves 0.25 on each reading, so the first gives 10.25 and the next 10.5. The step
    // is exact in binary.
    InMemoryHistoryEntryStore store([&] { return now += 0.25; });
    const HistoryEntry e = entry();
    const HistoryReadSession s = session();

    // Updates of identifiers never upserted change nothing and succeed.
    EXPECT_TRUE(store.markCompleted(e.id, fixedTime(), HistoryEntryLabel::played, 3));
    EXPECT_TRUE(store.updateSession(s.id, HistoryReadSessionStatus::completed, fixedTime(), 1, 1));
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_TRUE(store.sessions().isEmpty());

    // The result is the time between two successive readings, one step of the clock.
    EXPECT_DOUBLE_EQ(*store.upsertEntry(entry(e.id)), 0.25);
    // This version also has another session ID than the one just stored, so the comparison shows
    // that an upsert replaces the whole record under its id.
    HistoryEntry second = e;
    second.title = QStringLiteral("Second version");
    ASSERT_TRUE(store.upsertEntry(second));
    EXPECT_EQ(store.entries().value(e.id), second);
    EXPECT_EQ(store.entries().size(), 1);

    ASSERT_TRUE(store.upsertSession(s));
    const auto sessionsBefore = store.sessions();
    ASSERT_TRUE(store.markInterrupted(e.id, HistoryEntryLabel::interrupted, std::nullopt, std::nullopt));
    EXPECT_EQ(store.entries().value(e.id),
              second.markingInterrupted(HistoryEntryLabel::interrupted, std::nullopt, std::nullopt));
    EXPECT_EQ(store.sessions(), sessionsBefore); // an entry operation never touches sessions

    // ASSERT is used for each step because the comparison after them only makes sense if all were
    // applied.
    ASSERT_TRUE(store.markStarted(e.id, fixedTime(9), HistoryEntryLabel::inProgress));
    ASSERT_TRUE(store.updateResumePosition(e.id, 4, 2.5));
    ASSERT_TRUE(store.updateActualDuration(e.id, 8));
    ASSERT_TRUE(store.markSkipped(e.id, HistoryEntryLabel::skipped));
    // The same steps in the same order: skipping comes last and clears the position 4 set before
    // it, while the duration of 8 stays.
    EXPECT_EQ(store.entries().value(e.id),
              second.markingInterrupted(HistoryEntryLabel::interrupted, std::nullopt, std::nullopt)
                  .markingStarted(fixedTime(9), HistoryEntryLabel::inProgress)
                  .settingResumePosition(4, 2.5)
                  .settingActualDuration(8)
                  .markingSkipped(HistoryEntryLabel::skipped));

    // The reverse of the check above: updating a session must leave the entries alone.
    const auto entriesBefore = store.entries();
    ASSERT_TRUE(
        store.updateSession(s.id, HistoryReadSessionStatus::inProgress, std::nullopt, 7, std::nullopt));
    EXPECT_EQ(store.sessions().value(s.id),
              s.settingStatus(HistoryReadSessionStatus::inProgress, std::nullopt, 7, std::nullopt));
    EXPECT_EQ(store.entries(), entriesBefore);
}

TEST(InMemoryHistoryEntryStore, UpsertTimeIsNotNegativeOnTheDefaultClock)
{
    // Real elapsed time cannot be predicted, so only its sign is checked.
    InMemoryHistoryEntryStore store;
    EXPECT_GE(*store.upsertEntry(entry()), 0.0);
}

} // namespace
} // namespace vz
