// A year of daily listening (365 days, 50 records a day, three engines and a dozen voices) summarised
// for each period, by the SQLite database as the store runs it and by the in-memory computation, in a
// time zone with daylight-saving changes. Target: at most 30 ms per summary.

#include "Vevozozu/statistics/PlaybackStatisticsSummaryRules.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsDatabase.h"
#include "platform/core/Identifiers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace vz;

namespace {

// Builds one synthetic year of listening and summarises it by two routes, a query on a SQLite file
// and a pass over a vector. Both routes take their data from the same generator and use the same
// fixed moment and calendar, so their times can be compared. The data is made once per route, on
// first use and outside the timed loops.
const QDateTime benchNow = QDate(2025, 12, 31).startOfDay(QTimeZone("Europe/Berlin")).addSecs(20 * 3600);
const PlaybackStatisticsCalendar benchCalendar(QTimeZone("Europe/Berlin"),
                                               QLocale(QLocale::German, QLocale::Germany));

// The fixed seed gives the same times, durations, engines and voices on each call; only the ids
// differ. The result holds 365 × 50 = 18,250 records.
std::vector<PlaybackStatisticsRecord> yearOfRecords()
{
    QRandomGenerator random(34);
    std::vector<PlaybackStatisticsRecord> records;
    for (int day = 0; day < 365; ++day) {
        // Adds elapsed seconds, not clock hours: on 30 March 2025, when the clocks go forward, the
        // morning starts at 08:00 local time instead of 07:00.
        const QDateTime morning =
            QDate(2025, 1, 1).addDays(day).startOfDay(QTimeZone("Europe/Berlin")).addSecs(7 * 3600);
        for (int i = 0; i < 50; ++i) {
            const int engine = int(random.bounded(3));
            const int voice = int(random.bounded(12));
            // Each record stays within its own five-minute slot, since the random offset is below
            // 240 s. The last slot starts 49 × 300 s after the morning's start, so times rise
            // through the day.
            records.push_back({newUuid(), morning.addSecs(i * 300 + random.bounded(240)).toUTC(),
                               5 + random.bounded(25.0), QStringLiteral("engine%1").arg(engine),
                               QStringLiteral("voice%1").arg(voice), QStringLiteral("Engine %1").arg(engine),
                               QStringLiteral("Voice %1").arg(voice)});
        }
    }
    return records;
}

// The folder is declared before the path because the path is built from it. The database class
// opens the file first so that the table exists when the INSERT is prepared, and its scope ends
// before the second connection opens.
struct YearDatabase {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("playback_statistics.sqlite"));
    YearDatabase()
    {
        {
            SQLitePlaybackStatisticsDatabase schema(path);
            (void)schema.hasRecords();
        }
        // One transaction for the fill; the store itself writes a record at a time.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO playback_statistics_records VALUES (?, ?, ?, ?, ?, ?, ?);", -1,
                           &insert, nullptr);
        for (const auto& r : yearOfRecords()) {
            const auto text = [&](int i, const QString& s) {
                // The UTF-8 bytes are a temporary that is gone after this statement, so SQLite is
                // told to take its own copy.
                sqlite3_bind_text(insert, i, s.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            };
            text(1, uuidString(r.id));
            // Seconds since the epoch with milliseconds as the fraction: 07:00 in Berlin on 1
            // January 2025 is 1735711200.0.
            sqlite3_bind_double(insert, 2, r.occurredAt.toMSecsSinceEpoch() / 1000.0);
            sqlite3_bind_double(insert, 3, r.playedDurationSeconds);
            text(4, r.backendID);
            text(5, r.voiceID);
            text(6, r.backendDisplayName);
            text(7, r.voiceDisplayName);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // The statement is finalized before the close, which SQLite refuses while a statement is
        // open.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

void sqliteSummary(benchmark::State& state)
{
    // Static, so the one filled file serves all six periods and any repeated calls by the library.
    static YearDatabase year;
    SQLitePlaybackStatisticsDatabase database(year.path);
    const auto period = allPlaybackStatisticsPeriods[std::size_t(state.range(0))];
    state.SetLabel(playbackStatisticsPeriodTitle(period).toStdString());
    for (auto _ : state) {
        auto summary = database.summary(period, benchNow, benchCalendar);
        if (!summary)
            state.SkipWithError(summary.error().message.toStdString().c_str());
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(sqliteSummary)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void inMemorySummary(benchmark::State& state)
{
    static const std::vector<PlaybackStatisticsRecord> records = yearOfRecords();
    const auto period = allPlaybackStatisticsPeriods[std::size_t(state.range(0))];
    state.SetLabel(playbackStatisticsPeriodTitle(period).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(summarizePlaybackStatistics(records, period, benchNow, benchCalendar));
}
BENCHMARK(inMemorySummary)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
