/*
 * Checks the pressure classification against small files written to a temporary directory, then
 * the polling thread against a file that changes under it. Both tests use psi to build the text,
 * so a case differs from its neighbours only in the avg10 figures.
 */
#include "platform/memory-pressure/MemoryPressureSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vz;

namespace {

// Only the two avg10 values vary; they are passed as text so that a case can hold something that
// is not a number.
QByteArray psi(const char* some, const char* full)
{
    return QByteArray("some avg10=") + some + " avg60=0.00 avg300=0.00 total=12\nfull avg10=" + full +
           " avg60=0.00 avg300=0.00 total=3\n";
}

TEST(PressureStallTest, LevelsFromTheFile)
{
    // The cases sit on the thresholds: 9.99 stays normal and 10.00 is a warning. 12.50 with a full
    // share of 10.00 is critical through the full line alone, 50.00 with 0.00 through the some
    // line alone.
    struct Case {
        QByteArray text;
        SystemMemoryPressure level;
    } cases[] = {
        {psi("0.00", "0.00"), SystemMemoryPressure::normal},
        {psi("9.99", "0.00"), SystemMemoryPressure::normal},
        {psi("10.00", "0.00"), SystemMemoryPressure::warning},
        {psi("12.50", "10.00"), SystemMemoryPressure::critical},
        {psi("50.00", "0.00"), SystemMemoryPressure::critical},
        {"", SystemMemoryPressure::unknown},
        {"some avg10=1.00 avg60=0.00\n", SystemMemoryPressure::unknown}, // no full line
        {psi("abc", "0.00"), SystemMemoryPressure::unknown},
        {psi("nan", "0.00"), SystemMemoryPressure::unknown},
        {psi("-1.00", "0.00"), SystemMemoryPressure::unknown},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QFile file(dir.filePath("memory"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(PressureStall::readLevel(file.fileName()), c.level);
    }
    EXPECT_EQ(PressureStall::readLevel(dir.filePath("missing")), SystemMemoryPressure::unknown);
}

TEST(MemoryPressureSourceTest, PollsTheFileAndFollowsItsChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("memory");
    auto write = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // Must exist before the source is built, because its thread reads at once.
    write(psi("20.00", "0.00"));
    MemoryPressureSource source(path, 0.01);
    auto waitFor = [&](SystemMemoryPressure level) {
        // Gives up after 500 sleeps of 2 ms, at least a second, against a poll interval of 10 ms.
        for (int i = 0; i < 500 && source.currentLevel() != level; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return source.currentLevel();
    };
    EXPECT_EQ(waitFor(SystemMemoryPressure::warning), SystemMemoryPressure::warning);
    // The level also starts as unknown, so the wait for warning has to come first for this change
    // to prove anything.
    QFile::remove(path);
    EXPECT_EQ(waitFor(SystemMemoryPressure::unknown), SystemMemoryPressure::unknown);
}

} // namespace
