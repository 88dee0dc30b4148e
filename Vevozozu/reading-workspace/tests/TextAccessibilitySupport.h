/*
 * Builds contents, feeds them to the view and records the accessibility events that come back. A
 * test changes the text through the source, whose signal announces it, then reads the accessible
 * element or waits for events. Qt's update handler is process-wide and a plain function, so it
 * reaches the running fixture's list through one global pointer, and recording starts only with
 * startListening.
 */
#pragma once
// The interactive text view in a window of its own with a read of forty sentences, its accessible element,
// and what reaches the accessibility layer from it, as a platform bridge hears it.

#include "Vevozozu/reading-workspace/InteractiveTextView.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vz::text_accessibility_tests {

class Source final : public InteractiveTextContentSource {
public:
    const InteractiveTextContent& content() const override { return value; }
    void pointerMoved(std::optional<qint64>) override {}
    void plainClick(qint64) override {}
    void userNavigation() override { ++navigations; }
    void set(const InteractiveTextContent& next)
    {
        // Stored before the signal, so a slot that calls content() reads the new text.
        value = next;
        emit contentChanged();
    }

    InteractiveTextContent value;
    int navigations = 0;
};

inline const QUuid readItem = QUuid::createUuid();

inline InteractiveTextContent sentences(int count)
{
    InteractiveTextContent content;
    for (int s = 0; s < count; ++s) {
        const QString sentence = QStringLiteral("Sentence %1 is read aloud word by word. ").arg(s);
        // The span is taken before the append, so it begins where the text ended. Sentences 0 to 9
        // have 39 units each: the first newline lands at 156, outside every span, and chunk 4
        // starts at 157.
        content.chunkSpans.append({readItem, s, sentence, {content.text.size(), sentence.size()}, {}});
        content.text += sentence;
        if (s % 4 == 3)
            content.text += u'\n';
    }
    return content;
}

// What reached the accessibility layer, as a platform bridge would hear it.
struct Heard {
    QAccessible::Event type;
    // Stays -1 for event types that carry no position, distinct from a real offset 0.
    int cursor = -1;
    QString oldText, newText;
    int selectionStart = -1, selectionEnd = -1;
};
inline std::vector<Heard>* heard = nullptr;

inline void listen(QAccessibleEvent* event)
{
    if (!heard || !qobject_cast<InteractiveTextView*>(event->object()))
        return;
    Heard h{event->type()};
    if (event->type() == QAccessible::TextCaretMoved)
        h.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    if (event->type() == QAccessible::TextUpdated) {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        h.cursor = update->cursorPosition();
        h.oldText = update->textRemoved();
        h.newText = update->textInserted();
    }
    if (event->type() == QAccessible::TextSelectionChanged) {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        h.selectionStart = selection->selectionStart();
        h.selectionEnd = selection->selectionEnd();
    }
    heard->push_back(h);
}

struct TextAccessibilityTest : ::testing::Test {
    void SetUp() override
    {
        testing::ensureGuiApplication();
        window = std::make_unique<QQuickWindow>();
        window->resize(500, 300);
        view = new InteractiveTextView(window->contentItem());
        view->setSize({500, 300});
        view->look()->setFontFamily(QStringLiteral("DejaVu Sans"));
        source.set(sentences(40));
        view->setSource(&source);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Qt's accessibility cache owns the interface and drops it with the view, so the fixture
        // never deletes it.
        element = QAccessible::queryAccessibleInterface(view);
        ASSERT_TRUE(element);
        text = element->textInterface();
        ASSERT_TRUE(text) << "the element has no text to read";
    }
    void TearDown() override
    {
        // The list dies with the fixture; clearing the pointer keeps events sent while the window
        // closes from being written to it.
        heard = nullptr;
        QAccessible::installUpdateHandler(nullptr);
    }
    void playWord(int chunk, qint64 offset)
    {
        // Works on a copy so the change passes through set() and its signal. Chunk 3 with offset
        // 12 gives the range 117 + 12 = 129, always 4 units long.
        InteractiveTextContent next = source.value;
        const auto& span = next.chunkSpans[chunk];
        next.activeChunkID = span.id();
        next.activeWordRange = UTF16TextRange{span.range.location + offset, 4};
        next.usesWordTiming = true;
        source.set(next);
    }
    void startListening()
    {
        events.clear();
        heard = &events;
        QAccessible::installUpdateHandler(&listen);
    }
    // Until the view's pending burst has gone out.
    bool hearUntil(QAccessible::Event type)
    {
        // Spins the event loop and stops at the first match. An event already in the list counts,
        // so clear it before waiting for a new one.
        const bool heardIt = QTest::qWaitFor(
            [&] {
                return std::any_of(events.begin(), events.end(),
                                   [&](const Heard& h) { return h.type == type; });
            },
            5000);
        if (!heardIt)
            for (const Heard& h : events)
                ADD_FAILURE() << "heard event 0x" << std::hex << int(h.type);
        return heardIt;
    }

    // Declared before the window, so it is destroyed after the view that reads it.
    Source source;
    std::unique_ptr<QQuickWindow> window;
    InteractiveTextView* view = nullptr; // the window's
    QAccessibleInterface* element = nullptr;
    QAccessibleTextInterface* text = nullptr;
    std::vector<Heard> events;
};

} // namespace vz::text_accessibility_tests
