// What the interactive text view tells the accessibility layer, on an X display of its own whose
// accessibility bridge is on (its own session bus and accessibility bus): changes come in bursts no faster
// than they can be read, a new text once with the text it replaced, and the help when it changes. Skipped
// where the accessibility bus launcher is not installed.

#include "Vevozozu/reading-workspace/tests/TextAccessibilitySupport.h"
#include "platform/desktop-testing/AccessibilityBus.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <memory>

namespace vz::text_accessibility_tests {
namespace {

// The display, the session bus and the accessibility bus, for the process's life: its application is
// made on them.
struct Desktop {
    Desktop()
    {
        skip = vz::testing::AccessibilityBus::skipReason();
        if (!skip.isEmpty())
            return;
        if (!server.isRunning()) {
            skip = server.failure();
            return;
        }
        if (!bus.isRunning()) {
            skip = bus.failure();
            return;
        }
        accessibilityBus = std::make_unique<vz::testing::AccessibilityBus>(bus, server.display());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        server.exportToQt();
    }

    vz::testing::XvfbServer server;
    vz::testing::PrivateSessionBus bus;
    std::unique_ptr<vz::testing::AccessibilityBus> accessibilityBus;
    QString skip;
};

struct TextAccessibilityEventTest : TextAccessibilityTest {
    static void SetUpTestSuite() { desktop = new Desktop; }
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }
    void SetUp() override
    {
        if (!desktop->skip.isEmpty())
            GTEST_SKIP() << desktop->skip.toStdString();
        testing::ensureGuiApplication();
        // The bridge turns on once it has reached the accessibility bus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "the accessibility bridge never turned on";
        TextAccessibilityTest::SetUp();
    }
    void TearDown() override
    {
        heard = nullptr;
        QAccessible::installUpdateHandler(nullptr);
    }

    static inline Desktop* desktop = nullptr;
};

TEST_F(TextAccessibilityEventTest, ABurstOfWordsIsHeardAsItsLastCaretAndANewTextOnceWithTheOneItReplaced)
{
    startListening();
    // Forty words within one turn of the event loop: one caret move, at the last of them.
    for (int word = 0; word < 40; ++word)
        playWord(word / 4, (word % 4) * 9);
    const int last = int(source.value.activeWordRange->location);
    ASSERT_TRUE(hearUntil(QAccessible::TextCaretMoved));
    std::vector<Heard> carets;
    std::copy_if(events.begin(), events.end(), std::back_inserter(carets),
                 [](const Heard& h) { return h.type == QAccessible::TextCaretMoved; });
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0].cursor, last);

    // Two texts in a row reach the listener as one change from the first to the last.
    const QString before = source.value.text;
    events.clear();
    InteractiveTextContent shorter = sentences(3);
    source.set(shorter);
    InteractiveTextContent other = sentences(2);
    other.text.replace(QStringLiteral("Sentence"), QStringLiteral("Passage "));
    source.set(other);
    ASSERT_TRUE(hearUntil(QAccessible::TextUpdated));
    ASSERT_EQ(std::count_if(events.begin(), events.end(),
                            [](const Heard& h) { return h.type == QAccessible::TextUpdated; }),
              1);
    const auto update = std::find_if(events.begin(), events.end(),
                                     [](const Heard& h) { return h.type == QAccessible::TextUpdated; });
    EXPECT_EQ(update->oldText, before);
    EXPECT_EQ(update->newText, other.text);
    EXPECT_EQ(text->text(0, text->characterCount()), other.text);

    // A selection is heard with its bounds, its end where the caret is.
    events.clear();
    text->setSelection(0, 3, 11);
    ASSERT_TRUE(hearUntil(QAccessible::TextSelectionChanged));
    const auto selection = std::find_if(events.begin(), events.end(), [](const Heard& h) {
        return h.type == QAccessible::TextSelectionChanged;
    });
    EXPECT_EQ(std::pair(selection->selectionStart, selection->selectionEnd), std::pair(3, 11));
}

TEST_F(TextAccessibilityEventTest, ANewHelpIsHeardAsAChangedDescription)
{
    using P = TextInspectionItemSeparatorPlacement;
    startListening();
    InteractiveTextContent next = source.value;
    next.itemSeparatorBoundaries = {{0, P::start, 10001}, {next.chunkSpans[4].range.location, P::start, 2}};
    source.set(next);
    ASSERT_TRUE(hearUntil(QAccessible::DescriptionChanged));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("Playlist positions: 10001"));
}

} // namespace
} // namespace vz::text_accessibility_tests
