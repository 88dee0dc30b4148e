#pragma once
// Shared by the statistics tests: running a task to its end on a hand-driven loop (stores that work on
// their own thread included), instants in a named time zone, and records.

#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"
#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/Task.h"
#include "platform/core/Identifiers.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vz::testing {

inline const QString kokoroID{vz::EngineIdentifier::tindrel};

template <class T> struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T> Task<void> capture(Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline Task<void> captureVoid(Task<void> task, std::shared_ptr<TaskOutcome<bool>> outcome)
{
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Runs the task to its end and returns its value; rethrows its error.
template <class T> T run(ManualExecutor& loop, Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    spawn(loop, capture(std::move(task), outcome));
    EXPECT_TRUE(loop.runUntil([&] { return outcome->done; }, 30)) << "the task did not end";
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

inline void run(ManualExecutor& loop, Task<void> task)
{
    auto outcome = std::make_shared<TaskOutcome<bool>>();
    spawn(loop, captureVoid(std::move(task), outcome));
    EXPECT_TRUE(loop.runUntil([&] { return outcome->done; }, 30)) << "the task did not end";
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

// The failure a task threw, or none.
template <class F> std::optional<PlaybackStatisticsStoreFailure> storeFailure(F&& fn)
{
    try {
        fn();
    } catch (const PlaybackStatisticsStoreFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

// "2025-03-09T01:30:00" read as local time in the zone.
inline QDateTime local(const char* zone, const char* isoLocal)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    return QDateTime(t.date(), t.time(), QTimeZone(zone));
}

inline QDateTime utc(const char* iso)
{
    return local("UTC", iso);
}

inline PlaybackStatisticsRecord record(QDateTime at, double seconds, QString backend = kokoroID,
                                       QString voice = QStringLiteral("af_heart"),
                                       QString backendName = QStringLiteral("Kokoro"),
                                       QString voiceName = QStringLiteral("Heart"))
{
    return {newUuid(), at.toUTC(), seconds, backend, voice, backendName, voiceName};
}

} // namespace vz::testing
