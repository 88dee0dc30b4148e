/*
 * Tests two implementations of one statistics storage interface, one in memory and one on SQLite,
 * in two groups. The first group runs each test body once per implementation, so rules on time
 * windows, ordering, naming and refused input must hold for both. The second group drives the
 * SQLite store against real files that are missing, damaged, locked or owned by something else,
 * often preparing or inspecting them through a separate raw SQLite connection. Store calls hand
 * back pending results, which the tests drive to completion through a manually run executor. Each
 * test gets its own temporary folder, so no state passes between tests.
 */
#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsStore.h"
#include "Vevozozu/statistics/tests/StatisticsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vz;
using namespace vz::testing;
using Period = PlaybackStatisticsPeriod;

namespace {

// Zone and locale are given explicitly, so the day and month limits in these tests do not depend
// on the settings of the machine that runs them.
const PlaybackStatisticsCalendar utcCalendar(QTimeZone("UTC"),
                                             QLocale(QLocale::English, QLocale::UnitedStates));

struct StoreKind {
    // Serves as the test name suffix, so it may hold only letters, digits and underscores. It is
    // also compared with "SQLite" in the duplicate identifier test; renaming that entry alone
    // would send the SQLite store into the in-memory branch there.
    const char* name;
    // Receives the fixture's temporary folder and returns a fresh store. An implementation that
    // keeps nothing on disk ignores the argument.
    std::function<std::shared_ptr<PlaybackStatisticsStoring>(const QString& folder)> make;
};

const StoreKind storeKinds[] = {
    {"InMemory", [](const QString&) { return std::make_shared<InMemoryPlaybackStatisticsStore>(); }},
    {"SQLite",
     [](const QString& folder) {
         // The subfolder does not exist yet when the store is made, so these tests also depend on
         // the store creating it.
         return std::make_shared<SQLitePlaybackStatisticsStore>(
             folder + "/playback-statistics/playback_statistics.sqlite");
     }},
};

// Runs the shared contract against whichever store the parameter makes. Member order matters: the
// store's initializer reads the folder's path, so the folder must be declared first. Destruction
// goes the other way, so the fixture lets go of its store before the folder is deleted.
struct StoreTest : ::testing::TestWithParam<StoreKind> {
    QTemporaryDir folder;
    ManualExecutor loop;
    std::shared_ptr<PlaybackStatisticsStoring> store = GetParam().make(folder.path());

    // These wrappers finish each operation before returning, so a test body can be read as a plain
    // sequence: a later summary follows a completed insert.
    void insert(const PlaybackStatisticsRecord& r) { run(loop, store->insert(r)); }
    PlaybackStatisticsSummary summary(Period period, const QDateTime& now,
                                      const PlaybackStatisticsCalendar& calendar = utcCalendar)
    {
        return run(loop, store->summary(period, now, calendar));
    }
    bool hasRecords() { return run(loop, store->hasRecords()); }
};

TEST_P(StoreTest, AnEmptyStoreSummarisesEveryPeriodAsNothing)
{
    for (auto period : allPlaybackStatisticsPeriods) {
        const auto s = summary(period, utc("2025-03-15T10:00:00"));
        // Only the period is given, and the other members keep their defaults. The comparison
        // therefore covers the total and every breakdown at once, and also that the summary
        // carries the period it was asked for.
        EXPECT_EQ(s, PlaybackStatisticsSummary{period});
    }
    EXPECT_FALSE(hasRecords());
}

TEST_P(StoreTest, RefusesDurationsThatAreNotFiniteAndPositive)
{
    // Zero and negative values are finite, infinity is positive, and NaN is neither, so a check of
    // only one of the two conditions would let some of these through.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto failure = storeFailure([&] { insert(record(utc("2025-03-15T10:00:00"), bad)); });
        ASSERT_TRUE(failure) << bad;
        // Both stores must report this in the shared store domain with the shared code, even
        // though SQLite has an error type of its own for file trouble.
        EXPECT_EQ(failure->domain(), PlaybackStatisticsStoreFailure::storeDomain);
        EXPECT_EQ(failure->code(), int(PlaybackStatisticsStoreError::invalidPlayedDuration));
    }
    EXPECT_FALSE(hasRecords());
    // There is no lower limit beyond being above zero: a single millisecond is stored. This also
    // shows that the earlier refusals left the store usable.
    insert(record(utc("2025-03-15T10:00:00"), 0.001));
    EXPECT_TRUE(hasRecords());
}

TEST_P(StoreTest, ADuplicateIdentifierIsRefusedAndTheFirstRecordStays)
{
    auto first = record(utc("2025-03-15T10:00:00"), 12);
    insert(first);
    // The copy keeps the identifier and changes only the duration, so the identifier is the sole
    // possible reason for the refusal.
    auto second = first;
    second.playedDurationSeconds = 99;
    auto failure = storeFailure([&] { insert(second); });
    ASSERT_TRUE(failure);
    // The one check that holds for both stores. The codes below differ, because SQLite finds the
    // clash through its table constraint while the in-memory store reports its own error.
    EXPECT_TRUE(failure->isDuplicateRecordID());
    if (std::string(GetParam().name) == "SQLite") {
        EXPECT_EQ(failure->code(), int(SQLitePlaybackStatisticsStoreError::Kind::stepFailed));
        EXPECT_TRUE(failure->message().contains("UNIQUE constraint failed"))
            << failure->message().toStdString();
    } else {
        EXPECT_EQ(failure->code(), int(PlaybackStatisticsStoreError::duplicateRecordID));
    }
    // 12 means the first record is unchanged: an overwrite would give 99, and storing both would
    // give 111.
    EXPECT_EQ(summary(Period::allTime, utc("2025-03-16T00:00:00")).totalPlayedDurationSeconds, 12);
}

TEST_P(StoreTest, WindowsIncludeBothEnds)
{
    const QDateTime now = utc("2025-03-15T10:00:00");
    const QDateTime startOfToday = utc("2025-03-15T00:00:00");
    // Each duration is a different power of two, so a total tells exactly which records were
    // counted. A total of 7 can only be 1 + 2 + 4.
    struct Case {
        QDateTime at;
        double seconds;
    } records[] = {
        {startOfToday, 1},             // today and later periods
        {startOfToday.addSecs(-1), 2}, // not today, but the last 7 days
        {now, 4},                      // now itself counts
        {now.addSecs(1), 8},           // the future counts only for all time
        {utc("2025-03-01T00:00:00"), 16},
        {utc("2024-12-15T00:00:00"), 32}, // 3 months back is 2024-12-15
        {utc("2024-09-15T00:00:00"), 64}, // 6 months back is 2024-09-15
        {utc("2024-09-14T23:59:59"), 128},
    };
    for (const auto& r : records)
        insert(record(r.at, r.seconds));
    // Each row adds records to the one before. Today has 1 + 4 = 5, seven days add 2 for 7, the
    // month adds 16 for 23, three months add 32 for 55 and six months add 64 for 119. All time
    // adds both the 128 that lies one second too early for six months and the 8 that lies one
    // second in the future, giving 255.
    const std::pair<Period, double> expected[] = {
        {Period::today, 5},        {Period::last7Days, 7},     {Period::thisMonth, 23},
        {Period::last3Months, 55}, {Period::last6Months, 119}, {Period::allTime, 255},
    };
    for (auto [period, total] : expected)
        EXPECT_EQ(summary(period, now).totalPlayedDurationSeconds, total)
            << playbackStatisticsPeriodTitle(period).toStdString();
}

TEST_P(StoreTest, BreakdownsTakeTheNewestNamesAndAStableOrder)
{
    const QDateTime t = utc("2025-03-15T09:00:00");
    // One voice identifier under two engines; the voice renamed 10 s later.
    insert(record(t, 10, kokoroID, "af_heart", "Kokoro", "Heart"));
    // Same engine and voice identifiers as the record before, so the two must merge into one entry
    // of 15 seconds under the later name, not split by display name.
    insert(record(t.addSecs(10), 5, kokoroID, "af_heart", "Kokoro", "Heart (renamed)"));
    insert(record(t, 15, "other", "af_heart", "Other Engine", "Other Heart"));
    // Two engines with equal totals list by identifier.
    insert(record(t, 7, "zeta", "z1", "Zeta", "Z"));
    // Inserted after "zeta" yet expected before it, so insertion order cannot pass for the order
    // by identifier.
    insert(record(t, 7, "alpha", "a1", "Alpha", "A"));
    const auto s = summary(Period::today, utc("2025-03-15T10:00:00"));
    EXPECT_EQ(s.totalPlayedDurationSeconds, 44);
    // Larger totals come first. Both engines at the top reach 15, one from a single record and one
    // from 10 + 5, so the identifier decides between them just as it does for the pair at 7.
    const std::vector<PlaybackStatisticsEngineBreakdown> engines{
        {"other", "Other Engine", 15}, {kokoroID, "Kokoro", 15}, {"alpha", "Alpha", 7}, {"zeta", "Zeta", 7}};
    EXPECT_EQ(s.engines, engines);
    // Five records give three voices, because this list groups by voice identifier alone. The
    // shared identifier collects 10 + 5 + 15 = 30 across two engines, whereas the engine and voice
    // pairs below keep 15 and 15 apart. The size check stops the test before the indexing that
    // follows could run past the end.
    ASSERT_EQ(s.voices.size(), 3u);
    EXPECT_EQ(s.voices[0].voiceID, "af_heart");
    EXPECT_EQ(s.voices[0].playedDurationSeconds, 30);
    EXPECT_EQ(s.voices[0].voiceDisplayName, "Heart (renamed)") << "the newest record names the entry";
    const std::vector<PlaybackStatisticsEngineVoiceBreakdown> pairs{
        {"other", "af_heart", "Other Engine", "Other Heart", 15},
        {kokoroID, "af_heart", "Kokoro", "Heart (renamed)", 15},
        {"alpha", "a1", "Alpha", "A", 7},
        {"zeta", "z1", "Zeta", "Z", 7}};
    EXPECT_EQ(s.engineVoices, pairs);
    // A period that ends before the rename shows the old name.
    const auto before = summary(Period::today, t.addSecs(5));
    // Searched by engine instead of by position, since the totals at this earlier moment differ:
    // the rename's 5 seconds are not counted yet, leaving 10 against the other engine's 15.
    const auto kokoro = std::find_if(before.engineVoices.begin(), before.engineVoices.end(),
                                     [](const auto& e) { return e.backendID == kokoroID; });
    ASSERT_NE(kokoro, before.engineVoices.end());
    EXPECT_EQ(kokoro->voiceDisplayName, "Heart");
}

TEST_P(StoreTest, RecordsAtOneInstantAreNamedByTheHigherIdentifier)
{
    const QDateTime t = utc("2025-03-15T09:00:00");
    auto low = record(t, 1, kokoroID, "v", "Kokoro", "Low");
    auto high = record(t, 1, kokoroID, "v", "Kokoro", "High");
    // The two identifiers differ in their first byte, 0x0A against 0xB0. The second has its top
    // bit set, so a comparison of signed bytes would rank them the wrong way round.
    low.id = QUuid::fromString(QStringLiteral("{0A000000-0000-4000-8000-000000000000}"));
    high.id = QUuid::fromString(QStringLiteral("{B0000000-0000-4000-8000-000000000000}"));
    // The higher identifier goes in first, so a store that simply let the last inserted record
    // name the entry would answer "Low" and fail.
    insert(high);
    insert(low);
    EXPECT_EQ(summary(Period::allTime, t).voices[0].voiceDisplayName, "High");
}

TEST_P(StoreTest, DeletingEverythingLeavesAnEmptyStore)
{
    insert(record(utc("2025-03-15T09:00:00"), 3));
    run(loop, store->deleteAllRecords());
    EXPECT_FALSE(hasRecords());
    EXPECT_EQ(summary(Period::allTime, utc("2025-03-16T00:00:00")),
              PlaybackStatisticsSummary{Period::allTime});
}

// The SQL of the SQLite store and the in-memory computation agree on a year of mixed use, in a time zone
// with daylight-saving changes.
TEST_P(StoreTest, AgreesWithTheSharedComputationOnAYearOfRecords)
{
    const PlaybackStatisticsCalendar berlin(QTimeZone("Europe/Berlin"),
                                            QLocale(QLocale::German, QLocale::Germany));
    // The fixed seed repeats the same sequence on every run, so a mismatch between the two
    // computations can be reproduced.
    QRandomGenerator random(7);
    std::vector<PlaybackStatisticsRecord> records;
    const QDateTime start = local("Europe/Berlin", "2024-06-01T00:00:00");
    for (int i = 0; i < 300; ++i) {
        const QString voice = QStringLiteral("v%1").arg(random.bounded(5));
        // Offsets cover 365 days from 1 June 2024, which takes in both clock changes and can also
        // land after the "now" used below, so future records may take part. Durations run from 1
        // to 300; the added 1 avoids zero, which the stores refuse.
        records.push_back(record(start.addSecs(qint64(random.bounded(365 * 86400))), 1 + random.bounded(300),
                                 random.bounded(2) ? kokoroID : "other", voice, "Engine", voice + " name"));
        // The same record goes to the store and stays in the vector, which is later handed to the
        // shared function as the reference input.
        insert(records.back());
    }
    const QDateTime now = local("Europe/Berlin", "2025-05-30T18:00:00");
    for (auto period : allPlaybackStatisticsPeriods) {
        SCOPED_TRACE(playbackStatisticsPeriodTitle(period).toStdString());
        const auto actual = summary(period, now, berlin);
        const auto expected = summarizePlaybackStatistics(records, period, now, berlin);
        EXPECT_NEAR(actual.totalPlayedDurationSeconds, expected.totalPlayedDurationSeconds, 1e-6);
        EXPECT_EQ(actual.engines.size(), expected.engines.size());
        EXPECT_EQ(actual.voices.size(), expected.voices.size());
        // The sizes must match before the loop indexes both lists with one counter, hence an
        // assertion that ends the test here.
        ASSERT_EQ(actual.engineVoices.size(), expected.engineVoices.size());
        for (std::size_t i = 0; i < actual.engineVoices.size(); ++i) {
            // Comparing entry by entry at equal positions checks the order as well as the content,
            // including how ties are resolved and which record supplies the name.
            EXPECT_EQ(actual.engineVoices[i].id(), expected.engineVoices[i].id());
            EXPECT_EQ(actual.engineVoices[i].voiceDisplayName, expected.engineVoices[i].voiceDisplayName);
        }
        ASSERT_EQ(actual.dailyTotals.size(), expected.dailyTotals.size());
        for (std::size_t i = 0; i < actual.dailyTotals.size(); ++i) {
            // Daily dates follow the calendar's zone, so a record shortly after midnight in Berlin
            // must fall on the Berlin day and not on the UTC day before it. Days on which the
            // clock changes last 23 or 25 hours.
            EXPECT_EQ(actual.dailyTotals[i].date, expected.dailyTotals[i].date);
            EXPECT_NEAR(actual.dailyTotals[i].playedDurationSeconds,
                        expected.dailyTotals[i].playedDurationSeconds, 1e-9);
        }
    }
}

// Creates one instance of every test above per store and ends its name with the store's name, so a
// failure shows which implementation broke the contract.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::ValuesIn(storeKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The SQLite file itself: its schema, reopening, and what a bad or busy file does to the store.
struct SQLiteStoreTest : ::testing::Test {
    QTemporaryDir folder;
    ManualExecutor loop;
    // Only the path is fixed here. Tests decide whether the folder and file exist before a store
    // first uses them.
    QString path = folder.path() + "/playback-statistics/playback_statistics.sqlite";

    // Returns a new store on the same path at each call, which is how tests imitate reopening.
    // Tests that meet a lock pass a short timeout so as not to wait the default five seconds.
    std::shared_ptr<SQLitePlaybackStatisticsStore> openStore(int busyTimeoutMilliseconds = 5000)
    {
        return std::make_shared<SQLitePlaybackStatisticsStore>(path, busyTimeoutMilliseconds);
    }
    // One value read through a connection of the test's own.
    QString query(const char* sql)
    {
        // The separate read-only connection sees what was really committed to the file,
        // independent of the store's own handle. Errors are not reported: a failed open or
        // statement gives an empty string, which does not match the non-empty text that callers
        // expect.
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QStringList values;
        sqlite3_exec(
            db, sql,
            [](void* out, int n, char** row, char**) {
                // Columns of all rows go into one flat list, so a single row holding 1 and 1 reads
                // "1|1". A null column becomes the text NULL, because its pointer is null and
                // cannot be converted.
                for (int i = 0; i < n; ++i)
                    static_cast<QStringList*>(out)->append(QString::fromUtf8(row[i] ? row[i] : "NULL"));
                // Zero lets SQLite go on to the next row; any other value would abort the
                // statement.
                return 0;
            },
            &values, nullptr);
        sqlite3_close(db);
        return values.join(u'|');
    }
};

TEST_F(SQLiteStoreTest, TheFirstOperationCreatesTheFileWithItsSchema)
{
    auto store = openStore();
    EXPECT_FALSE(QFile::exists(path)) << "creating the store touches nothing";
    EXPECT_FALSE(run(loop, store->hasRecords()));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(query("SELECT id, version FROM playback_statistics_schema;"), "1|1");
    // Write-ahead mode is recorded in the database file itself, so this second connection sees the
    // store's setting and not a default of its own.
    EXPECT_EQ(query("PRAGMA journal_mode;"), "wal");
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'playback%';"),
              "playback_statistics_records_occurred_at_idx");
}

TEST_F(SQLiteStoreTest, AnInvalidFirstInsertCreatesNothing)
{
    auto store = openStore();
    // The duration has to be checked before the file is opened. Otherwise a refused record would
    // still leave the folder and an empty database behind.
    EXPECT_TRUE(storeFailure([&] { run(loop, store->insert(record(utc("2025-03-15T10:00:00"), 0))); }));
    EXPECT_FALSE(QDir(folder.path() + "/playback-statistics").exists());
}

TEST_F(SQLiteStoreTest, ReopeningKeepsEveryRowAndTheSchemaSurvivesAClear)
{
    // The quarter second and 12.5 are exact in binary, so equality can be tested without a
    // tolerance. The heart sign checks that names outside ASCII survive the round trip.
    const auto first =
        record(utc("2025-03-15T10:00:00.250"), 12.5, kokoroID, "af_heart", "Kokoro", "Heart ❤");
    // The store is a temporary that the test lets go of after this statement, so what the next one
    // reads has to come from the file.
    run(loop, openStore()->insert(first));
    auto reopened = openStore();
    const auto s = run(loop, reopened->summary(Period::allTime, utc("2025-03-16T00:00:00"), utcCalendar));
    EXPECT_EQ(s.totalPlayedDurationSeconds, 12.5);
    EXPECT_EQ(s.voices[0].voiceDisplayName, "Heart ❤");
    ASSERT_EQ(s.dailyTotals.size(), 1u);
    // Times are stored as seconds since 1970 with a fraction: 10:00:00.250 UTC on 15 March 2025
    // becomes 1742032800.25.
    EXPECT_EQ(query("SELECT id, occurred_at FROM playback_statistics_records;"),
              uuidString(first.id) + "|1742032800.25");
    run(loop, reopened->deleteAllRecords());
    // Clearing removes the records but must keep the version row, which the store reads when it
    // opens the file.
    EXPECT_EQ(query("SELECT id, version FROM playback_statistics_schema;"), "1|1");
    EXPECT_FALSE(run(loop, reopened->hasRecords()));
}

TEST_F(SQLiteStoreTest, AFolderThatCannotBeCreatedFailsEveryCallUntilItCan)
{
    // A file stands where the folder should be.
    QFile blocker(folder.path() + "/playback-statistics");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto store = openStore();
    // Two attempts show that a failed open does not change the answer of the next call. The
    // success further down then needs the same store object to try again rather than remember the
    // failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto failure = storeFailure([&] { run(loop, store->hasRecords()); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), int(SQLitePlaybackStatisticsStoreError::Kind::openFailed));
    }
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    EXPECT_FALSE(run(loop, store->hasRecords())) << "the next call opens the file";
}

TEST_F(SQLiteStoreTest, ADamagedFileIsReportedAndReopenedOnTheNextCall)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes carry no SQLite header. SQLite reads the file lazily, so opening it still
    // succeeds and the damage appears only when the first statement is prepared.
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    auto store = openStore();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto failure = storeFailure([&] { run(loop, store->hasRecords()); });
        ASSERT_TRUE(failure);
        // The first statement, the read of the schema, is where it fails.
        EXPECT_EQ(failure->code(), int(SQLitePlaybackStatisticsStoreError::Kind::prepareFailed));
        EXPECT_TRUE(failure->message().contains("file is not a database"))
            << failure->message().toStdString();
    }
    // Once the file is sound again the same store works: no handle was kept from the bad open.
    ASSERT_TRUE(QFile::remove(path));
    run(loop, store->insert(record(utc("2025-03-15T10:00:00"), 3)));
    EXPECT_TRUE(run(loop, store->hasRecords()));
}

TEST_F(SQLiteStoreTest, DamagedPagesFailTheSummaryInsteadOfShorteningIt)
{
    {
        // Lets the production code create the tables. The block ends its life, and with it its
        // connection, before the raw connection below starts writing.
        SQLitePlaybackStatisticsDatabase database(path);
        ASSERT_TRUE(database.hasRecords()); // the schema
    }
    // Rows in time order, so the newest live in the last pages of the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Writes 3000 rows one minute apart, from midnight on 1 January 2025 to 01:59 on 3 January,
    // with seven voices in turn. Values are given by position, so a change to the table's columns
    // must be repeated here.
    sqlite3_exec(
        db,
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
        "INSERT INTO playback_statistics_records SELECT printf('%08d-0000-4000-8000-000000000000', i), "
        "1735689600 + i * 60, 1, 'tindrel', 'v' || (i % 7), 'Kokoro', 'Voice' FROM n;"
        "COMMIT;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db); // checkpoints the WAL into the file
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Guards the setup: if the bulk insert had failed or was still outside the main file, the file
    // would be small and the damage below would hit the wrong pages.
    ASSERT_GT(size, 200 * 1024);
    // Overwrites exactly the last quarter without changing the file's length. The start with the
    // header and schema stays intact, so opening works and the error comes only while rows are
    // being read.
    file.seek(size - size / 4);
    file.write(QByteArray(size / 4, char(0xA5)));
    file.close();

    SQLitePlaybackStatisticsDatabase database(path);
    auto days = database.windowRecords({});
    // The message is evaluated only when the assertion fails, which is when a value exists, so
    // reading its size there is valid.
    ASSERT_FALSE(days) << "a loop that meets a damaged page is an error, not " << days->size() << " rows";
    EXPECT_EQ(days.error().kind, SQLitePlaybackStatisticsStoreError::Kind::stepFailed);
    // The summary must pass the error on as well. A total made from the rows read before the
    // damage would look plausible and be too low.
    EXPECT_FALSE(database.summary(Period::allTime, utc("2025-03-01T00:00:00"), utcCalendar));
}

TEST_F(SQLiteStoreTest, ALockedFileFailsAfterTheBusyTimeoutAndOpensOnceFree)
{
    // Another connection holds the file exclusively before the store first opens it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // The table is committed before the exclusive transaction begins. The file is still in
    // rollback journal mode, where an exclusive lock shuts out readers too; in write-ahead mode a
    // reader could get through.
    ASSERT_EQ(sqlite3_exec(
                  other,
                  "CREATE TABLE playback_statistics_schema (id INTEGER PRIMARY KEY CHECK (id = 1), version "
                  "INTEGER NOT NULL); BEGIN EXCLUSIVE; INSERT INTO playback_statistics_schema VALUES (1, 1);",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto store = openStore(50);
    auto failure = storeFailure([&] { run(loop, store->hasRecords()); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->message().contains("database is locked")) << failure->message().toStdString();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same store succeeds once the lock is gone, so the timeout left no lasting failure. It
    // also completes the setup that was interrupted, as the switch to write-ahead mode below
    // shows.
    EXPECT_FALSE(run(loop, store->hasRecords()));
    EXPECT_EQ(query("PRAGMA journal_mode;"), "wal");
}

// Files the store must not take over: another program's database, and ours as a newer version left it.
// Every call is refused with the reason and the file keeps every byte (no tables, no write-ahead journal,
// no version written back); our tables beside others are ours.
TEST_F(SQLiteStoreTest, FilesItMustNotTakeOverStayUntouched)
{
    const struct {
        const char* name;
        const char* sql;
        const char* reason; // empty: the store uses the file
    } cases[] = {
        {"another program's", "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('a');",
         "another program's data"},
        {"a newer version's",
         "CREATE TABLE playback_statistics_schema (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER "
         "NOT NULL);"
         "INSERT INTO playback_statistics_schema VALUES (1, 99);",
         "newer version of Vevozozu (schema version 99"},
        {"ours beside others",
         "CREATE TABLE notes(text TEXT); CREATE TABLE playback_statistics_schema (id INTEGER PRIMARY KEY "
         "CHECK "
         "(id = 1), version INTEGER NOT NULL); INSERT INTO playback_statistics_schema VALUES (1, 1);",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path. SQLite pairs a database with its -wal and -shm files by name,
        // so leftovers of the previous case must go along with the main file.
        QFile::remove(path);
        QFile::remove(path + "-wal");
        QFile::remove(path + "-shm");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Reads the file afresh at each call and gives an empty array if it cannot be opened, so a
        // file that vanished would differ from the snapshot.
        const auto bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Taken after the preparing connection has closed and before the store exists, so any
        // later difference is due to the store.
        const QByteArray before = bytes();
        auto store = openStore();
        if (!*c.reason) {
            run(loop, store->insert(record(utc("2025-03-15T10:00:00"), 3)));
            EXPECT_TRUE(run(loop, store->hasRecords()));
            // An accepted file is meant to change, so the checks for an untouched file do not
            // apply to it.
            continue;
        }
        // Tries reads and writes twice, since a refusal must hold for every call: an insert after
        // a refused read must not get through either.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto failure = storeFailure([&] { run(loop, store->hasRecords()); });
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code(), int(SQLitePlaybackStatisticsStoreError::Kind::openFailed));
            EXPECT_TRUE(failure->message().contains(c.reason)) << failure->message().toStdString();
            EXPECT_TRUE(
                storeFailure([&] { run(loop, store->insert(record(utc("2025-03-15T10:00:00"), 3))); }));
        }
        EXPECT_EQ(bytes(), before);
        // Checked separately because a switch to write-ahead mode can leave traces beside the main
        // file, not only inside it.
        EXPECT_FALSE(QFile::exists(path + "-wal"));
    }
}

// Opening an up-to-date file writes nothing, so a summary reads while another connection holds the
// write lock (a writer of another run, a backup), however short the wait allowed.
TEST_F(SQLiteStoreTest, AReadWorksUnderAWritersLock)
{
    // Creates the file, its schema and the write-ahead mode in advance, so the store opened later
    // has nothing left to set up.
    run(loop, openStore()->insert(record(utc("2025-03-15T10:00:00"), 12.5)));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // Takes the write lock at once and leaves a row of 5 seconds uncommitted. Its time equals that
    // of the stored record, so it lies inside the requested period, and a total of 17.5 would
    // reveal that it was read.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO playback_statistics_records VALUES "
                           "('00000000-0000-4000-8000-000000000001', 1742032800, 5, 'b', 'v', 'B', 'V');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // With only 50 milliseconds to wait, any write during opening would run into the held lock and
    // fail the calls below.
    auto store = openStore(50);
    EXPECT_TRUE(run(loop, store->hasRecords()));
    const auto s = run(loop, store->summary(Period::allTime, utc("2025-03-16T00:00:00"), utcCalendar));
    EXPECT_EQ(s.totalPlayedDurationSeconds, 12.5) << "the uncommitted row is not seen";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
