/*
 * Swaps Qt's message handler for one that collects messages in a list, then checks category
 * identity, line format, redaction and which severities get through. Qt's handler is a plain
 * function with no context of its own, so it finds the running test's list through a global
 * pointer that the fixture sets and clears. Categories outlive the tests and keep the threshold
 * they were made with, while private logging and filter rules are process-wide and have to be put
 * back after use.
 */
#include "platform/log/Log.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

using namespace vz;

namespace {

struct Captured {
    QtMsgType type;
    QString category;
    QString message;
};
QList<Captured>* g_captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // With no test running there is no list, and the message is dropped.
    if (g_captured)
        g_captured->append({type, QString::fromUtf8(context.category), message});
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The info lines these tests write, whoever runs them; the categories read it when made.
        qputenv("VEVOZOZU_LOG_VERBOSE", "1");
        // The list is in place before the handler, so nothing that reaches capture() from here on
        // is lost.
        g_captured = &lines;
        previous = qInstallMessageHandler(capture);
        setPrivateLoggingEnabled(false);
    }
    void TearDown() override
    {
        // The old handler returns before the pointer is cleared. The list dies with the fixture,
        // so the pointer must not outlive it.
        qInstallMessageHandler(previous);
        g_captured = nullptr;
        setPrivateLoggingEnabled(false);
    }
    // A new fixture is built for each test, so counts start at zero.
    QList<Captured> lines;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(LogTest, CategoryIsCreatedOnceByName)
{
    // Addresses are compared, not names: callers hold on to the reference, so one name must mean
    // one object.
    const QLoggingCategory& a = logCategory("tts.service");
    EXPECT_EQ(&a, &logCategory("tts.service"));
    EXPECT_NE(&a, &logCategory("tts.coordinator"));
    EXPECT_STREQ(a.categoryName(), "tts.service");
}

TEST_F(LogTest, EventLineHasKeyValuePairsInOrder)
{
    logInfo(logCategory("tts.coordinator"), u"playback trace",
            {{"event", "first_audible_unconfirmed"},
             {"backend", "kokoro"},
             {"afterSeconds", 2.0},
             {"chunk", 3},
             {"retry", false}});
    // ASSERT leaves the test here on a wrong count, before lines[0] could index an empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtInfoMsg);
    EXPECT_EQ(lines[0].category, QStringLiteral("tts.coordinator"));
    // Each value goes through its own LogField constructor: 2.0 gets three decimals, 3 stays an
    // integer, and false is written as a word rather than 0.
    EXPECT_EQ(lines[0].message,
              QStringLiteral("playback trace event=first_audible_unconfirmed backend=kokoro "
                             "afterSeconds=2.000 chunk=3 retry=false"));
}

TEST_F(LogTest, ValuesStayOnOneLineAndAreQuotedWhenNeeded)
{
    struct Case {
        QString value;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("two words"), QStringLiteral("\"two words\"")},
        {QStringLiteral("a=b"), QStringLiteral("\"a=b\"")},
        {QStringLiteral("line\nbreak"), QStringLiteral("\"line\\nbreak\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\"hi\\\"\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("bell\x07!\x1b"), QStringLiteral("bell\\u0007!\\u001b")},
    };
    for (const Case& c : cases) {
        const QString line = formatLogLine(u"e", {{"k", c.value}});
        EXPECT_EQ(line, QStringLiteral("e k=") + c.written) << c.value.toStdString();
        EXPECT_FALSE(line.contains(u'\n'));
    }
}

TEST_F(LogTest, UserTextIsRedactedUnlessPrivateLoggingIsOn)
{
    const QString text = QStringLiteral("Dear diary, my secret");
    // The count 21 is the length of the text and stays readable; only the fields passed through
    // redacted() are hidden. The placeholder has no space, quote or equals sign, so it is written
    // unquoted.
    logWarning(logCategory("speech-text-pipeline"), u"normalise failed",
               {{"chars", 21}, {"text", redacted(text)}, {"path", redacted(u"/home/me/notes.txt")}});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].message, QStringLiteral("normalise failed chars=21 text=<private> path=<private>"));

    // redacted() looks at the switch on each call, so the change holds from the next line on.
    setPrivateLoggingEnabled(true);
    EXPECT_EQ(redacted(text), text);
    logWarning(logCategory("speech-text-pipeline"), u"normalise failed", {{"text", redacted(text)}});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].message.contains(QStringLiteral("\"Dear diary, my secret\"")));
}

TEST_F(LogTest, DebugIsOffByDefaultAndFollowsFilterRules)
{
    const QLoggingCategory& cat = logCategory("tts.runtime-unload");
    logDebug(cat, u"tick");
    EXPECT_TRUE(lines.isEmpty());

    // Rules reach categories that already exist, so the reference taken above starts to let debug
    // lines through.
    QLoggingCategory::setFilterRules(QStringLiteral("tts.runtime-unload.debug=true"));
    logDebug(cat, u"tick", {{"remaining", 5}});
    // The rules are cleared before the assertion, which could leave the test early and let them
    // leak into later ones.
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtDebugMsg);
    EXPECT_EQ(lines[0].message, QStringLiteral("tick remaining=5"));
}

// A desktop program's log holds warnings and above unless the user asks for more; each category reads the
// switch when it is made, so a fresh name per case sees the value set for it.
TEST_F(LogTest, InfoAndDebugLinesOnlyWithTheVerboseSwitch)
{
    struct Case {
        const char* name;
        const char* verbose; // nullptr: unset
        bool info;
        bool debug;
    };
    // "0" and "loud" act like an unset variable, and "INFO" shows that case does not matter.
    const Case cases[] = {
        {"log-test.unset", nullptr, false, false}, {"log-test.zero", "0", false, false},
        {"log-test.other", "loud", false, false},  {"log-test.one", "1", true, false},
        {"log-test.info", "INFO", true, false},    {"log-test.debug", "debug", true, true},
    };
    const QByteArray before = qgetenv("VEVOZOZU_LOG_VERBOSE");
    // qgetenv() gives an empty array both for an unset and for an empty variable, so whether it
    // was set is kept apart for the restore at the end.
    const bool wasSet = qEnvironmentVariableIsSet("VEVOZOZU_LOG_VERBOSE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.verbose)
            qputenv("VEVOZOZU_LOG_VERBOSE", c.verbose);
        else
            qunsetenv("VEVOZOZU_LOG_VERBOSE");
        const QLoggingCategory& cat = logCategory(c.name);
        lines.clear();
        logDebug(cat, u"d");
        logInfo(cat, u"i");
        logWarning(cat, u"w");
        logError(cat, u"e");
        QStringList written;
        for (const Captured& line : lines)
            written << line.message;
        // Built in the order of the calls above: "debug" expects d, i, w, e and "1" expects i, w,
        // e.
        QStringList expected;
        if (c.debug)
            expected << QStringLiteral("d");
        if (c.info)
            expected << QStringLiteral("i");
        expected << QStringLiteral("w") << QStringLiteral("e");
        EXPECT_EQ(written, expected);
    }
    // Rules still open one category over the quiet default.
    qunsetenv("VEVOZOZU_LOG_VERBOSE");
    const QLoggingCategory& ruled = logCategory("log-test.ruled");
    QLoggingCategory::setFilterRules(QStringLiteral("log-test.ruled.info=true"));
    EXPECT_TRUE(ruled.isInfoEnabled());
    EXPECT_FALSE(ruled.isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
    // Without the rule the category falls back to the threshold it was made with.
    EXPECT_FALSE(ruled.isInfoEnabled());
    if (wasSet)
        qputenv("VEVOZOZU_LOG_VERBOSE", before);
    else
        qunsetenv("VEVOZOZU_LOG_VERBOSE");
}
