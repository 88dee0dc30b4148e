/*
 * Exercises the preference store in its in-memory form and, for the most part, its JSON file form,
 * using real files in temporary folders. A typical case writes through one store object and reads
 * through a second one on the same folder, because the first could answer from memory and only the
 * second proves what reached the disk. Damage, foreign writes and competing locks are staged from
 * outside with writeFileAtomically and QLockFile, and the store has to cope with them on its next
 * open, read or write. Cases that wait for a change made outside the store call application()
 * first and then pump events themselves until a deadline.
 */
#include "platform/core/AtomicFile.h"
#include "platform/core/tests/HostileEntries.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

using namespace vz;

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace, where QString itself lives. Inside the anonymous namespace below it would not be
// found, and failed comparisons would print something less readable.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Doubles as the stem of the file names: the tests expect the store to use this plus ".json", with
// ".lock" and ".damaged-*" appended to that.
const QString domain = QStringLiteral("com.vevozozu.app");

// A file that can't be opened gives the same empty array as an empty file, so a comparison with
// non-empty bytes also proves that the file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests that pump events call this first. The object is created on first use and kept until the
// process ends, so several tests can share it in one run.
QCoreApplication* application()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so all
    // three must outlive this call; hence static.
    static int argc = 1;
    static char name[] = "vz_preferences_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused.
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return app;
}

// Which getters see a value: only its own type's (and the double getter for integers).
struct Visible {
    bool asBool, asInteger, asDouble, asString, asStringList, asData, asDate;
};
// Asks every typed getter for the same key and records whether it has a value, not what the value
// is. A stored false or an empty list therefore counts as visible.
Visible visibility(const PreferenceStore& s, const QString& key)
{
    // Filled by position: the order here must match the order of Visible's fields, as must the
    // rows in typeCases(). All are bool, so a swap would compile.
    return {s.boolValue(key).has_value(),       s.integerValue(key).has_value(),
            s.doubleValue(key).has_value(),     s.stringValue(key).has_value(),
            s.stringListValue(key).has_value(), s.dataValue(key).has_value(),
            s.dateValue(key).has_value()};
}

// One stored type: how to put a value of it under the key "k", and which getters should then find
// something.
struct TypeCase {
    const char* name;
    std::function<void(PreferenceStore&)> set;
    Visible visible;
};

const std::vector<TypeCase>& typeCases()
{
    // The values are chosen to tempt a loose conversion: false and an empty list could pass for
    // nothing, 2.0 could pass for an integer, and the string "true" for a bool. The data value
    // starts with a zero byte, so its length is given explicitly. The integer row is the one with
    // two getters set, since the double getter accepts integers too.
    static const std::vector<TypeCase> cases = {
        {"bool",
         [](PreferenceStore& s) { s.setBool(QStringLiteral("k"), false); },
         {true, false, false, false, false, false, false}},
        {"integer",
         [](PreferenceStore& s) { s.setInteger(QStringLiteral("k"), 7); },
         {false, true, true, false, false, false, false}},
        {"double",
         [](PreferenceStore& s) { s.setDouble(QStringLiteral("k"), 2.0); },
         {false, false, true, false, false, false, false}},
        {"string",
         [](PreferenceStore& s) { s.setString(QStringLiteral("k"), QStringLiteral("true")); },
         {false, false, false, true, false, false, false}},
        {"string list",
         [](PreferenceStore& s) { s.setStringList(QStringLiteral("k"), {}); },
         {false, false, false, false, true, false, false}},
        {"data",
         [](PreferenceStore& s) { s.setData(QStringLiteral("k"), QByteArray("\0\1", 2)); },
         {false, false, false, false, false, true, false}},
        {"date",
         [](PreferenceStore& s) { s.setDate(QStringLiteral("k"), QDateTime::currentDateTimeUtc()); },
         {false, false, false, false, false, false, true}},
    };
    return cases;
}

// The case name is added to each message because the callers loop over all cases, and the line
// number alone would not say which type failed.
void expectVisibility(const PreferenceStore& s, const TypeCase& c)
{
    const Visible v = visibility(s, QStringLiteral("k"));
    EXPECT_EQ(v.asBool, c.visible.asBool) << c.name;
    EXPECT_EQ(v.asInteger, c.visible.asInteger) << c.name;
    EXPECT_EQ(v.asDouble, c.visible.asDouble) << c.name;
    EXPECT_EQ(v.asString, c.visible.asString) << c.name;
    EXPECT_EQ(v.asStringList, c.visible.asStringList) << c.name;
    EXPECT_EQ(v.asData, c.visible.asData) << c.name;
    EXPECT_EQ(v.asDate, c.visible.asDate) << c.name;
}

} // namespace

// The folder is shared by all cases, so from the second one on the writer opens a file where "k"
// still has the previous type. Setting it must replace the type along with the value.
TEST(PreferenceStore, WrongTypeReadsAsAbsentInMemoryAndOnDisk)
{
    QTemporaryDir dir;
    for (const TypeCase& c : typeCases()) {
        InMemoryPreferenceStore memory;
        c.set(memory);
        expectVisibility(memory, c);

        JsonFilePreferenceStore writer(domain, dir.path());
        c.set(writer);
        expectVisibility(writer, c);
        // A fresh store reads the type back from the file.
        JsonFilePreferenceStore reader(domain, dir.path());
        expectVisibility(reader, c);
    }
}

TEST(PreferenceStore, ValuesRoundTripThroughTheFileWithTheirTypes)
{
    QTemporaryDir dir;
    // Ends in 123 milliseconds, so a date stored in whole seconds would fail the comparison.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1765843200123, Qt::UTC);
    // The length is explicit because the first byte is zero and would otherwise end the literal at
    // once: three escaped bytes, a space and six letters make 10.
    const QByteArray blob("\0\xff\x10 binary", 10);
    {
        JsonFilePreferenceStore s(domain, dir.path());
        s.setBool(QStringLiteral("flag"), true);
        s.setInteger(QStringLiteral("big"), std::numeric_limits<qint64>::min());
        s.setDouble(QStringLiteral("speed"), 2.0);
        // JSON has no number for NaN or infinity, so these two check that the file carries them in
        // some other form that still reads back as a double.
        s.setDouble(QStringLiteral("fade"), std::nan(""));
        s.setDouble(QStringLiteral("far"), -std::numeric_limits<double>::infinity());
        s.setString(QStringLiteral("voice"), QStringLiteral(u"çé 😀 \"quoted\""));
        // The empty element in the middle must keep its place. QString compares null and empty as
        // equal, so the check further down doesn't tell those two apart.
        s.setStringList(QStringLiteral("languages"), {QStringLiteral("en"), QString(), QStringLiteral("es")});
        s.setData(QStringLiteral("blob"), blob);
        s.setDate(QStringLiteral("when"), when);
        EXPECT_TRUE(s.lastError().isEmpty());
    }
    JsonFilePreferenceStore s(domain, dir.path());
    EXPECT_EQ(s.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(s.integerValue(QStringLiteral("big")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(s.doubleValue(QStringLiteral("speed")), 2.0);
    // 2.0 has no fraction, yet it must not come back as an integer: the file has to record that it
    // was stored as a double.
    EXPECT_FALSE(s.integerValue(QStringLiteral("speed")).has_value());
    // NaN is unequal even to itself, so EXPECT_EQ can't be used. The fallback 0 makes a missing
    // value fail as well.
    EXPECT_TRUE(std::isnan(s.doubleValue(QStringLiteral("fade")).value_or(0)));
    EXPECT_EQ(s.doubleValue(QStringLiteral("far")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.stringValue(QStringLiteral("voice")), QStringLiteral(u"çé 😀 \"quoted\""));
    EXPECT_EQ(s.stringListValue(QStringLiteral("languages")),
              (QStringList{QStringLiteral("en"), QString(), QStringLiteral("es")}));
    EXPECT_EQ(s.dataValue(QStringLiteral("blob")), blob);
    EXPECT_EQ(s.dateValue(QStringLiteral("when")), when);
    EXPECT_EQ(s.keys().size(), 9);

    s.remove(QStringLiteral("flag"));
    // Setting an invalid date is expected to act as a removal, which the fresh store below
    // confirms from the file.
    s.setDate(QStringLiteral("when"), QDateTime());
    JsonFilePreferenceStore again(domain, dir.path());
    EXPECT_FALSE(again.contains(QStringLiteral("flag")));
    EXPECT_FALSE(again.contains(QStringLiteral("when")));
}

namespace {

// Lists the entries the store has renamed out of the way. QDir::System is needed because a damaged
// entry need not be a regular file: without it, FIFOs, sockets and broken links would be left out
// and the count would be wrong.
QStringList setAsideNames(const QString& folder)
{
    return QDir(folder).entryList({domain + QStringLiteral(".json.damaged-*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A way to put something unreadable where the preference file belongs. place returns whether that
// worked, so a failed setup isn't mistaken for a store failure; elsewhere is a second path,
// outside the store's folder, that an entry may use.
struct DamagedFile {
    std::string name;
    std::function<bool(const QString& path, const QString& elsewhere)> place;
};

std::vector<DamagedFile> damagedFiles()
{
    // Captures the bytes by value, since the returned function runs long after this one has
    // returned.
    const auto text = [](QByteArray bytes) {
        return [bytes](const QString& path, const QString&) { return writeFileAtomically(path, bytes); };
    };
    // The enclosing object adds a level of its own: deep(2) yields "k": [[]] inside braces, which
    // is three levels. That is why deep(depthLimit) is one over the cap.
    const auto deep = [](int depth) {
        return QByteArray(R"({"voice": "af_heart", "k": )") + QByteArray(depth, '[') +
               QByteArray(depth, ']') + "}";
    };
    // Several texts contain a perfectly good "voice", to show that damage of this kind costs the
    // whole file and no value is salvaged from it. 1e400 belongs here because it lies beyond the
    // largest double, about 1.8e308.
    std::vector<DamagedFile> cases = {
        {"100,000 levels deep", text(deep(100000))},
        {"one level deeper than the cap", text(deep(JsonFilePreferenceStore::depthLimit))},
        {"not JSON", text("{ not json")},
        {"a list at the top", text(R"(["voice", "af_heart"])")},
        {"a number too large", text(R"({"voice": "af_heart", "speed": 1e400})")},
    };
    for (const test::HostileEntry entry : test::allHostileEntries) {
        cases.push_back(
            {test::hostileEntryName(entry), [entry](const QString& path, const QString& elsewhere) {
                 return test::placeHostileEntry(entry, path, R"({"voice": "af_heart"})",
                                                JsonFilePreferenceStore::maximumFileBytes, elsewhere);
             }});
    }
    return cases;
}

} // namespace

TEST(PreferenceStore, DamagedFileIsSetAsideAndTheStoreStartsFromDefaults)
{
    // One row's failed assertion ends that row only.
    const auto check = [](const DamagedFile& c) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        const QString path = QDir(folder).filePath(domain + QStringLiteral(".json"));
        ASSERT_TRUE(c.place(path, dir.filePath(QStringLiteral("elsewhere"))));
        // Must be queried before the store opens. QFileInfo caches what it has looked up, so
        // placed still describes the original entry after the store has moved it.
        const QFileInfo placed(path);
        // For a link, size() would report the target's size, so links are compared by kind alone.
        const qint64 placedSize = placed.isSymLink() ? -1 : placed.size();
        {
            // Lives until the end of this block and so spans the opening, the first reads and the
            // write, the steps that touch the hostile entry or its remains.
            const test::Watchdog watchdog(c.name.c_str());
            JsonFilePreferenceStore s(domain, folder);
            EXPECT_TRUE(s.keys().isEmpty());
            EXPECT_FALSE(s.stringValue(QStringLiteral("voice")).has_value());

            const QStringList aside = setAsideNames(folder);
            ASSERT_EQ(aside.size(), 1) << "set aside at once, under one name";
            const QFileInfo kept(QDir(folder).filePath(aside.front()));
            EXPECT_EQ(kept.isSymLink(), placed.isSymLink()) << "the entry itself, as it was";
            if (!kept.isSymLink())
                EXPECT_EQ(kept.size(), placedSize);
            // exists() follows links and is false for a dangling one, so the link itself has to be
            // asked about separately.
            EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());

            s.setString(QStringLiteral("voice"), QStringLiteral("bf_emma"));
            EXPECT_TRUE(s.lastError().isEmpty()) << s.lastError().toStdString();
        }
        // The write must have produced an entry of its own rather than gone through a link to its
        // target.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(JsonFilePreferenceStore(domain, folder).stringValue(QStringLiteral("voice")),
                  QStringLiteral("bf_emma"));
        // Still one: neither the write nor the reopening took the new file for a damaged one.
        EXPECT_EQ(setAsideNames(folder).size(), 1);
    };
    for (const DamagedFile& c : damagedFiles()) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// A value of no preference type costs its key alone: the other values are kept, the key is named, and the
// next write leaves it out of the file.
TEST(PreferenceStore, AValueOfNoPreferenceTypeCostsItsKeyAlone)
{
    // Each value is valid JSON, so the file parses as a whole and only the conversion of this one
    // value fails. The last is 2^64 - 1, above the signed maximum of 9223372036854775807; unlike
    // 1e400 in the damaged files, it costs a key and not the file.
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"a null value", "null"},
        {"a list of mixed values", R"([1, "a"])"},
        {"an object of no preference type", R"({"x": 1})"},
        {"data that is not base64", R"({"$data": "!!"})"},
        {"an integer beyond 64 bits", "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(domain + QStringLiteral(".json"));
        // The bad value goes between two good ones, for example {"voice": "af_heart", "bad": null,
        // "speed": 1.25}, so loading has to carry on past it.
        ASSERT_TRUE(writeFileAtomically(path, QByteArray(R"({"voice": "af_heart", "bad": )") + c.value +
                                                  R"(, "speed": 1.25})"));
        {
            JsonFilePreferenceStore s(domain, dir.path());
            EXPECT_EQ(s.stringValue(QStringLiteral("voice")), QStringLiteral("af_heart"));
            EXPECT_EQ(s.doubleValue(QStringLiteral("speed")), 1.25);
            EXPECT_FALSE(s.contains(QStringLiteral("bad")));
            // Expected in sorted order: the file itself has voice before speed.
            EXPECT_EQ(s.keys(), (QStringList{QStringLiteral("speed"), QStringLiteral("voice")}));
            EXPECT_EQ(s.unusableKeys(), QStringList{QStringLiteral("bad")});
            EXPECT_TRUE(setAsideNames(dir.path()).isEmpty()) << "the file is not set aside";
            // An unrelated change is enough to rewrite the file, and with that the unusable value
            // disappears from it.
            s.setBool(QStringLiteral("flag"), true);
            EXPECT_TRUE(s.lastError().isEmpty()) << s.lastError().toStdString();
        }
        JsonFilePreferenceStore again(domain, dir.path());
        EXPECT_EQ(again.stringValue(QStringLiteral("voice")), QStringLiteral("af_heart"));
        EXPECT_EQ(again.boolValue(QStringLiteral("flag")), true);
        EXPECT_TRUE(again.unusableKeys().isEmpty()) << "told once: the write left the value out";
    }
    // Its removal alone rewrites the file without it.
    QTemporaryDir dir;
    const QString path = dir.filePath(domain + QStringLiteral(".json"));
    ASSERT_TRUE(writeFileAtomically(path, R"({"voice": "af_heart", "bad": null})"));
    // The key isn't among the store's values, so a remove that returned early for an absent key
    // would leave the file untouched and fail the next check. The temporary store is gone at the
    // end of the statement, so the write must be finished by then.
    JsonFilePreferenceStore(domain, dir.path()).remove(QStringLiteral("bad"));
    EXPECT_TRUE(JsonFilePreferenceStore(domain, dir.path()).unusableKeys().isEmpty());
}

TEST(PreferenceStore, ValuesOfTheStoresOwnShapesAtTheCapsAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(domain + QStringLiteral(".json"));
    // Exactly the cap in size, the bulk a data value, as a long override list would be.
    QByteArray text = R"({"voice": "af_heart", "list": ["a", "b"], "blob": {"$data": ")";
    const QByteArray end = R"("}})";
    // Base64 turns 3 bytes into 4 characters, so the room left is rounded down to a multiple of 4.
    // With 10 characters of room, payload would be 8, which decodes to 6 bytes.
    const qsizetype payload = (JsonFilePreferenceStore::maximumFileBytes - text.size() - end.size()) / 4 * 4;
    text += QByteArray(payload, 'A');
    // Fills the zero to three characters lost to the rounding. These spaces land inside the quoted
    // string, after the base64 text, and must not change the decoded size.
    text += QByteArray(JsonFilePreferenceStore::maximumFileBytes - text.size() - end.size(), ' ');
    text += end;
    // Guards the arithmetic above: a file even one byte short would no longer test the limit
    // itself.
    ASSERT_EQ(text.size(), JsonFilePreferenceStore::maximumFileBytes);
    ASSERT_TRUE(writeFileAtomically(path, text));
    JsonFilePreferenceStore s(domain, dir.path());
    EXPECT_EQ(s.stringValue(QStringLiteral("voice")), QStringLiteral("af_heart"));
    EXPECT_EQ(s.dataValue(QStringLiteral("blob")).value_or(QByteArray()).size(), payload / 4 * 3);
    EXPECT_TRUE(setAsideNames(dir.path()).isEmpty());
}

// Setting a file aside changes the folder, so it needs the same lock as a write. The first half
// shows the store leaving the file alone while someone else has the lock, the second that the
// bytes are preserved once it is free.
TEST(PreferenceStore, DamagedFileWaitsForTheLockAndIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(domain + QStringLiteral(".json"));
    ASSERT_TRUE(writeFileAtomically(path, "{ not json"));
    {
        // Another process is writing: what is there may be about to change, so it stays.
        QLockFile held(path + QStringLiteral(".lock"));
        // Zero means no waiting. The lock must be taken before the store is constructed, because
        // opening is when the damage is first noticed.
        ASSERT_TRUE(held.tryLock(0));
        JsonFilePreferenceStore s(domain, dir.path());
        EXPECT_TRUE(s.keys().isEmpty());
        EXPECT_EQ(readAll(path), QByteArray("{ not json"));
        EXPECT_TRUE(setAsideNames(dir.path()).isEmpty());
    }
    JsonFilePreferenceStore s(domain, dir.path());
    s.setInteger(QStringLiteral("count"), 1);
    const QStringList aside = setAsideNames(dir.path());
    ASSERT_EQ(aside.size(), 1);
    // The damaged bytes survive under the new name even though a write has since created a new
    // file at the old path.
    EXPECT_EQ(readAll(dir.filePath(aside.front())), QByteArray("{ not json"));
    EXPECT_EQ(JsonFilePreferenceStore(domain, dir.path()).integerValue(QStringLiteral("count")), 1);
}

TEST(PreferenceStore, DamageWrittenByAnotherProcessLaterIsSetAsideToo)
{
    QTemporaryDir dir;
    JsonFilePreferenceStore s(domain, dir.path());
    s.setString(QStringLiteral("voice"), QStringLiteral("af_heart"));
    // Valid nowhere and far too deep: 100,000 opening brackets with none closed.
    ASSERT_TRUE(writeFileAtomically(s.filePath(), QByteArray(100000, '[')));
    // This read is what makes the store look at the file again. The value it wrote earlier must
    // not be served from memory once the file has been replaced.
    EXPECT_FALSE(s.stringValue(QStringLiteral("voice")).has_value());
    ASSERT_EQ(setAsideNames(dir.path()).size(), 1);
    s.setBool(QStringLiteral("flag"), true);
    JsonFilePreferenceStore fresh(domain, dir.path());
    // "voice" stays gone: the write starts from the emptied state and doesn't bring back what the
    // store knew before the damage.
    EXPECT_EQ(fresh.keys(), QStringList{QStringLiteral("flag")});
}

TEST(PreferenceStore, AFileNearTheCapWrittenWithoutIndentationStillTakesWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(domain + QStringLiteral(".json"));
    // Many small keys and one large value, 50,000 bytes short of the cap: indented, the same would be over
    // it.
    QByteArray text = "{";
    // Indentation costs something per key, so many tiny entries magnify it: a line break and two
    // spaces for each of 20,000 keys would already add 60,000 bytes, more than the 50,000 to
    // spare.
    for (int i = 0; i < 20000; ++i)
        text += "\"k" + QByteArray::number(i) + "\":0,";
    const QByteArray end = "\"}}";
    text += "\"blob\":{\"$data\":\"";
    // Rounded down to a multiple of 4 to keep the base64 whole, which leaves the file at most 3
    // bytes smaller than intended.
    text += QByteArray((JsonFilePreferenceStore::maximumFileBytes - 50000 - text.size() - end.size()) / 4 * 4,
                       'A');
    text += end;
    ASSERT_TRUE(writeFileAtomically(path, text));

    JsonFilePreferenceStore s(domain, dir.path());
    // 20,000 numbered keys and the blob. Checked first, because a file that failed to load would
    // make the later write trivially small.
    ASSERT_EQ(s.keys().size(), 20001);
    s.setBool(QStringLiteral("flag"), true);
    EXPECT_TRUE(s.lastError().isEmpty()) << s.lastError().toStdString();
    EXPECT_LE(QFileInfo(path).size(), JsonFilePreferenceStore::maximumFileBytes);
    JsonFilePreferenceStore fresh(domain, dir.path());
    EXPECT_EQ(fresh.keys().size(), 20002);
    EXPECT_EQ(fresh.boolValue(QStringLiteral("flag")), true);
    EXPECT_TRUE(setAsideNames(dir.path()).isEmpty());
}

// Being too large is handled differently from a disk failure: the value is rejected outright, so
// memory, file and signals all stay as they were. In FailedWriteKeepsTheValueAndReportsIt the
// value is kept.
TEST(PreferenceStore, WriteBeyondTheSizeCapIsRefusedAndTheFileStaysReadable)
{
    QTemporaryDir dir;
    JsonFilePreferenceStore s(domain, dir.path());
    s.setString(QStringLiteral("voice"), QStringLiteral("af_heart"));
    const QByteArray before = readAll(s.filePath());
    QStringList announced;
    QObject::connect(&s, &PreferenceStore::valueChanged, [&](const QString& key) { announced.append(key); });

    // The raw bytes alone equal the cap, and base64 makes them a third longer, so the text can't
    // fit.
    s.setData(QStringLiteral("blob"), QByteArray(JsonFilePreferenceStore::maximumFileBytes, 'x'));
    EXPECT_FALSE(s.lastError().isEmpty());
    EXPECT_FALSE(s.contains(QStringLiteral("blob")));
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(readAll(s.filePath()), before);

    // A refused value must not linger as pending, or this small write would carry it along and
    // fail too. Its success also clears the error.
    s.setBool(QStringLiteral("flag"), true);
    EXPECT_TRUE(s.lastError().isEmpty());
    JsonFilePreferenceStore fresh(domain, dir.path());
    EXPECT_EQ(fresh.keys(), (QStringList{QStringLiteral("flag"), QStringLiteral("voice")}));
    EXPECT_TRUE(setAsideNames(dir.path()).isEmpty());
}

// The store's folder is really a regular file, so nothing can be created beneath it. The value
// must still be readable for the rest of the session.
TEST(PreferenceStore, FailedWriteKeepsTheValueAndReportsIt)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    ASSERT_TRUE(writeFileAtomically(blocker, "x"));
    JsonFilePreferenceStore s(domain, blocker);
    s.setString(QStringLiteral("voice"), QStringLiteral("af_heart"));
    EXPECT_FALSE(s.lastError().isEmpty());
    EXPECT_EQ(s.stringValue(QStringLiteral("voice")), QStringLiteral("af_heart"));
    EXPECT_EQ(readAll(blocker), QByteArray("x"));
}

// Follows a value that could not be written: it stays pending in memory, is laid over whatever the
// file says on each read, and goes out with the next write that gets the lock.
TEST(PreferenceStore, BusyLockFailsTheWriteAndKeepsTheValueForTheNextOne)
{
    QTemporaryDir dir;
    JsonFilePreferenceStore s(domain, dir.path());
    s.setInteger(QStringLiteral("before"), 1);
    {
        // Another writer holds the lock for longer than a write waits.
        QLockFile held(s.filePath() + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        // Returns after its wait for the lock runs out, with the error set and the value kept.
        s.setInteger(QStringLiteral("during"), 2);
        EXPECT_FALSE(s.lastError().isEmpty());
        EXPECT_FALSE(readAll(s.filePath()).contains("during"));
        EXPECT_EQ(s.integerValue(QStringLiteral("during")), 2);
        // The other writer's change lands meanwhile; ours is not lost under it.
        ASSERT_TRUE(writeFileAtomically(s.filePath(), R"({"before": 1, "theirs": 3})"));
        // Reading works while another writer has the lock, and picks up that writer's file.
        EXPECT_EQ(s.integerValue(QStringLiteral("theirs")), 3);
        EXPECT_EQ(s.integerValue(QStringLiteral("during")), 2);
    }
    s.setInteger(QStringLiteral("after"), 4);
    EXPECT_TRUE(s.lastError().isEmpty());
    // A new store has no pending values, so all four keys must come from the file: the other
    // writer's, and both of ours.
    JsonFilePreferenceStore fresh(domain, dir.path());
    for (const auto& [key, value] : {std::pair{"before", 1}, {"theirs", 3}, {"during", 2}, {"after", 4}})
        EXPECT_EQ(fresh.integerValue(QString::fromLatin1(key)), value) << key;
}

TEST(PreferenceStore, OpeningRemovesLeftoversOfAnInterruptedWrite)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(domain + QStringLiteral(".json"));
    ASSERT_TRUE(writeFileAtomically(base, R"({"kept": true})"));
    // Has the form of a temporary file left by an interrupted write: the full file name plus a
    // random suffix. The ".damaged-" file also begins with that name, so the cleanup has to tell
    // the two apart.
    const QString temporary = base + QStringLiteral(".Ab3dE9");
    const QString lock = base + QStringLiteral(".lock");
    const QString aside = base + QStringLiteral(".damaged-20260101T000000Z");
    // Same suffix but another domain's name, so it may belong to a store that is still writing.
    const QString otherDomain = dir.filePath(QStringLiteral("group.other.json.Ab3dE9"));
    for (const QString& path : {temporary, lock, aside, otherDomain})
        ASSERT_TRUE(writeFileAtomically(path, "x"));
    // A lock nobody has touched for an hour was abandoned.
    QFile lockFile(lock);
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    // The file must be open for its time to be set. Nothing is written afterwards, so closing it
    // leaves the old time in place.
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    lockFile.close();

    JsonFilePreferenceStore s(domain, dir.path());
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_TRUE(QFile::exists(otherDomain));
    EXPECT_EQ(s.boolValue(QStringLiteral("kept")), true);

    // A lock that is held stays, and so does what its holder may be writing.
    QLockFile held(lock);
    // Possible because the abandoned lock was removed above. It must be held before the second
    // store opens, since opening is when the cleanup happens.
    ASSERT_TRUE(held.tryLock(0));
    ASSERT_TRUE(writeFileAtomically(temporary, "x"));
    JsonFilePreferenceStore second(domain, dir.path());
    EXPECT_TRUE(QFile::exists(temporary));
    EXPECT_TRUE(QFile::exists(lock));
}

TEST(PreferenceStore, ChangesByAnotherWriterAreReadAndNotOverwritten)
{
    QTemporaryDir dir;
    JsonFilePreferenceStore app(domain, dir.path());
    JsonFilePreferenceStore helper(domain, dir.path());
    app.setInteger(QStringLiteral("a"), 1);
    helper.setInteger(QStringLiteral("b"), 2);
    // The app store has not read "b" yet, so this write must load the file again under the lock
    // first; writing from memory alone would drop the helper's key.
    app.setInteger(QStringLiteral("c"), 3);
    // Each write merged the other writer's keys.
    EXPECT_EQ(helper.integerValue(QStringLiteral("a")), 1);
    EXPECT_EQ(helper.integerValue(QStringLiteral("c")), 3);
    EXPECT_EQ(app.integerValue(QStringLiteral("b")), 2);

    // A replace of the file by someone else, of the same size and within the same millisecond.
    ASSERT_TRUE(writeFileAtomically(app.filePath(), R"({"a": 9, "b": 2, "c": 3})"));
    EXPECT_EQ(app.integerValue(QStringLiteral("a")), 9);
    ASSERT_TRUE(writeFileAtomically(app.filePath(), R"({"a": 8, "b": 2, "c": 3})"));
    // No events are processed in between, so the getter itself has to notice the replacement
    // instead of relying on a file watcher.
    EXPECT_EQ(app.integerValue(QStringLiteral("a")), 8);
}

// Runs only as the child of CrossProcessWriteIsSeen.
TEST(PreferenceStoreChild, WritesIntoGivenFolder)
{
    // Unset in an ordinary run, where this test is skipped. The parent sets it to its own
    // temporary folder.
    const QString folder = qEnvironmentVariable("VZ_PREFERENCES_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "child half of a cross-process test";
    JsonFilePreferenceStore s(domain, folder);
    s.setStringList(QStringLiteral("fromChild"), {QStringLiteral("hello")});
}

TEST(PreferenceStore, CrossProcessWriteIsSeenAndAnnounced)
{
    application();
    QTemporaryDir dir;
    JsonFilePreferenceStore s(domain, dir.path());
    // Set before the connection below, so if "mine" turns up among the announcements, the reload
    // has announced a value that did not change.
    s.setBool(QStringLiteral("mine"), true);
    QStringList announced;
    QObject::connect(&s, &PreferenceStore::valueChanged, [&](const QString& key) { announced.append(key); });

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VZ_PREFERENCES_CHILD_DIR"), dir.path());
    child.setProcessEnvironment(env);
    // The child is this same test binary, found through Linux's /proc, with a filter that picks
    // the one test.
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=PreferenceStoreChild.WritesIntoGivenFolder")});
    // Blocks without running the event loop, so an announcement is not expected until the loop
    // further down.
    ASSERT_TRUE(child.waitForFinished(20000));
    // A skipped child would exit with 0 as well; it is the check for "fromChild" below that proves
    // the write happened.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    // The watcher announces the change while the event loop runs.
    QDeadlineTimer deadline(5000);
    // processEvents returns early when nothing is pending, so the loop polls until the key arrives
    // or five seconds have passed.
    while (!announced.contains(QStringLiteral("fromChild")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(announced.contains(QStringLiteral("fromChild")));
    EXPECT_FALSE(announced.contains(QStringLiteral("mine")));
    EXPECT_EQ(s.stringListValue(QStringLiteral("fromChild")), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(s.boolValue(QStringLiteral("mine")), true);
}

TEST(PreferenceStore, AnnouncesOnlyRealChanges)
{
    QTemporaryDir dir;
    InMemoryPreferenceStore memory;
    JsonFilePreferenceStore file(domain, dir.path());
    // The two stores have different types; the casts give the list one element type, so the same
    // steps run against both.
    for (PreferenceStore* s :
         {static_cast<PreferenceStore*>(&memory), static_cast<PreferenceStore*>(&file)}) {
        QStringList announced;
        auto connection = QObject::connect(s, &PreferenceStore::valueChanged,
                                           [&](const QString& key) { announced.append(key); });
        s->setInteger(QStringLiteral("n"), 1);
        s->setInteger(QStringLiteral("n"), 1);
        s->setDouble(QStringLiteral("n"), 1.0); // same number, other type: a change
        s->remove(QStringLiteral("n"));
        s->remove(QStringLiteral("n"));
        // Five calls, three signals: the first set, the change from integer 1 to double 1.0, and
        // the first remove. Repeating a set or a remove stays silent.
        EXPECT_EQ(announced, (QStringList{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n")}));
        // The lambda refers to announced, which ends with this pass of the loop while the stores
        // live on, so the connection has to be cut here.
        QObject::disconnect(connection);
    }
}

TEST(PreferenceStore, UnsafeDomainsNeverBecomePaths)
{
    QTemporaryDir dir;
    // Covers an empty name, a way up, a separator, a hidden file, and a trailing line break, which
    // a pattern ending in $ can let through.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "com.vevozozu.app\n"}) {
        EXPECT_FALSE(JsonFilePreferenceStore::isValidDomain(QString::fromLatin1(bad))) << bad;
        JsonFilePreferenceStore s(QString::fromLatin1(bad), dir.filePath(QStringLiteral("inner")));
        // A rejected domain yields no path at all, and the store then works from memory alone.
        EXPECT_TRUE(s.filePath().isEmpty());
        s.setBool(QStringLiteral("k"), true);
        EXPECT_EQ(s.boolValue(QStringLiteral("k")), true);
    }
    // "../escape" joined to the folder "inner" would have ended up exactly here, one level up.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.json"))));
    EXPECT_TRUE(JsonFilePreferenceStore::isValidDomain(QStringLiteral("group.com.vevozozu.shortcuts")));
}

TEST(PreferenceStore, DefaultDirectoryFollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // The environment belongs to the whole process, so the earlier value is saved above and put
    // back at the end for the tests that follow.
    qputenv("XDG_CONFIG_HOME", "/tmp/vz-config");
    EXPECT_EQ(JsonFilePreferenceStore::defaultDirectory(), QStringLiteral("/tmp/vz-config/vevozozu"));
    qputenv("XDG_CONFIG_HOME", "relative/path");
    // The XDG rules call for ignoring relative paths, so the default below the home directory
    // applies. Only the ending is compared, as the home directory differs between machines.
    EXPECT_TRUE(JsonFilePreferenceStore::defaultDirectory().endsWith(QStringLiteral("/.config/vevozozu")));
    qputenv("XDG_CONFIG_HOME", saved);
}

// Reads may come from any thread, but signals must not. Here a worker's read is the first to find
// an outside change, and the announcement has to be handed over to the thread the store lives on.
TEST(PreferenceStore, OutsideChangeSeenByAWorkerReadIsAnnouncedOnTheStoreThread)
{
    application();
    QTemporaryDir dir;
    JsonFilePreferenceStore s(domain, dir.path());
    s.setInteger(QStringLiteral("a"), 1);
    QStringList announced;
    QThread* announcedOn = nullptr;
    // Connected without a context object, so the lambda runs directly in whichever thread emits.
    // That makes announcedOn the emitting thread, and a signal sent from the worker would be
    // caught.
    QObject::connect(&s, &PreferenceStore::valueChanged, [&](const QString& key) {
        announced.append(key);
        announcedOn = QThread::currentThread();
    });
    ASSERT_TRUE(writeFileAtomically(s.filePath(), R"({"a": 2})"));

    std::optional<qint64> seen;
    std::thread reader([&] { seen = s.integerValue(QStringLiteral("a")); });
    // Joining makes it sound to read seen here. This thread has processed no events since the file
    // was replaced, so the worker's read comes before any watcher notice.
    reader.join();
    EXPECT_EQ(seen, 2);
    QDeadlineTimer deadline(5000);
    while (announced.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Exactly one entry: the worker's read and the file watcher may both notice the same change,
    // but it is announced once.
    EXPECT_EQ(announced, QStringList{QStringLiteral("a")});
    EXPECT_EQ(announcedOn, QThread::currentThread());
}
