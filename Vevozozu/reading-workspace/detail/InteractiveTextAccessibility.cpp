/*
 * Presents a painted text view to assistive technology and tells listeners when it changes. A
 * factory wraps the view in an accessible element that keeps no copy of the text, so its answers
 * are read from the view at the moment of the question. The announcer works the other way round:
 * the view reports changes, a timer gathers them, and flush() compares caret and selection with
 * what was last sent before it raises events. Offsets are UTF-16 indexes, held as qint64 in the
 * view and narrowed to int for Qt.
 */
#include "Vevozozu/reading-workspace/detail/InteractiveTextAccessibility.h"

#include "Vevozozu/reading-workspace/InteractiveTextView.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QtQml/qqml.h>
#include <algorithm>

namespace vz {

// Boundaries without a position are skipped. Positions 9999, 10000 and 12000 give "Playlist
// positions: 10000, 12000"; an empty result means there is no help to offer.
QString playlistPositionsHelp(const QList<TextInspectionItemSeparatorBoundary>& boundaries)
{
    QStringList positions;
    for (const TextInspectionItemSeparatorBoundary& boundary : boundaries)
        if (boundary.playlistPosition && *boundary.playlistPosition >= 10000)
            positions.append(QString::number(*boundary.playlistPosition));
    if (positions.isEmpty())
        return {};
    return QStringLiteral("Playlist positions: ") + positions.join(QStringLiteral(", "));
}

namespace {

// The name and description come from the view's QML (Accessible.name, Accessible.description); the
// element itself is ours, since the painted item has no text of its own for the desktop to read.
class InteractiveTextAccessible final : public QAccessibleObject, public QAccessibleTextInterface {
public:
    explicit InteractiveTextAccessible(InteractiveTextView* view) : QAccessibleObject(view) {}

    // The unchecked cast holds because the constructor accepts nothing but an InteractiveTextView.
    InteractiveTextView* view() const { return static_cast<InteractiveTextView*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class has two bases, so the pointer must be converted to the text interface before
        // it becomes void*. Returning plain this would hand the caller the address of the wrong
        // base.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QWindow* window() const override { return view()->window(); }

    QAccessibleInterface* parent() const override
    {
        // The nearest ancestor that is an element of its own, as the desktop's tree shows it.
        QQuickWindow* window = view()->window();
        // The walk stops at the content item, so an ancestor search that finds nothing ends at the
        // window itself. A view that is in no window has no root to stop at and runs up to the
        // topmost item.
        const QQuickItem* root = window ? window->contentItem() : nullptr;
        for (QQuickItem* item = view()->parentItem(); item && item != root; item = item->parentItem())
            if (QAccessibleInterface* ancestor = QAccessible::queryAccessibleInterface(item))
                return ancestor;
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The role alone would suggest that the text can be changed; the readOnly flag in state()
    // corrects that.
    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        state.focused = view()->hasActiveFocus();
        // A view in a hidden window counts as invisible too. The null test must stay before the
        // window's own isVisible().
        state.invisible = !view()->isVisible() || !view()->window() || !view()->window()->isVisible();
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        switch (type) {
        case QAccessible::Name:
            return attached("Accessible.name");
        case QAccessible::Description: {
            // Help reaches a listener that reads no help text through the description.
            const QString description = attached("Accessible.description");
            // A description set in QML wins, and the positions only fill an empty one. Help
            // returns them in both cases.
            return description.isEmpty() ? view()->decorations().playlistPositionsHelp() : description;
        }
        case QAccessible::Help:
            return view()->decorations().playlistPositionsHelp();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!view()->window())
            return {};
        // Item coordinates go to the scene first because mapToGlobal() expects window coordinates.
        // The size is also taken from the scene rectangle, so a scaled view reports the size it
        // has on screen.
        const QRectF scene = view()->mapRectToScene(QRectF(0, 0, view()->width(), view()->height()));
        return QRect(view()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    // Text interface: offsets are UTF-16 indexes of the shown text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        // The index counts non-empty ranges only, the same list selectionCount() counts. An index
        // outside it yields the empty range 0 to 0.
        const QList<UTF16TextRange> ranges = selected();
        if (selectionIndex < 0 || selectionIndex >= ranges.size()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = int(ranges[selectionIndex].location);
        *endOffset = int(ranges[selectionIndex].upperBound());
    }
    int selectionCount() const override { return int(selected().size()); }
    // The view is given a single range, so adding a selection replaces the present one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { view()->selectRange(std::nullopt); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // The ends may come reversed or outside the text: 9 and 4 in a text of 20 units select
        // location 4, length 5, and -1 becomes 0. Equal ends make an empty range, which selected()
        // does not count as a selection.
        const qint64 from = std::clamp<qint64>(std::min(startOffset, endOffset), 0, characterCount());
        const qint64 to = std::clamp<qint64>(std::max(startOffset, endOffset), 0, characterCount());
        view()->selectRange(UTF16TextRange{from, to - from});
    }
    int cursorPosition() const override { return int(view()->accessibleCaret()); }
    // The caret belongs to playback; placing it only drops a selection.
    void setCursorPosition(int) override { view()->selectRange(std::nullopt); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = view()->displayedText();
        const qint64 from = std::clamp<qint64>(startOffset, 0, all.size());
        // A negative end means the end of the text, and an end before the start gives an empty
        // string. In 10 units, 7 and -1 return the last three, while 7 and 3 return nothing. The
        // clamp needs from to be no greater than the size, which the line above ensures.
        const qint64 to = endOffset < 0 ? all.size() : std::clamp<qint64>(endOffset, from, all.size());
        return all.mid(from, to - from);
    }
    int characterCount() const override { return int(view()->displayedText().size()); }
    QRect characterRect(int offset) const override
    {
        const QRectF local = view()->characterRect(offset);
        if (local.isNull() || !view()->window())
            return {};
        const QRectF scene = view()->mapRectToScene(local);
        return QRect(view()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        if (!view()->window())
            return -1;
        const QPointF local = view()->mapFromScene(view()->window()->mapFromGlobal(point));
        // -1 is the interface's answer for a point with no character under it, as it is for a view
        // without a window.
        return int(view()->characterIndex(local).value_or(-1));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The view takes a start and a length, so 5 to 9 is passed as location 5, length 4.
        // Negative or reversed ranges are ignored.
        if (startIndex >= 0 && endIndex >= startIndex)
            view()->scrollToRange({startIndex, endIndex - startIndex});
    }
    // The whole text is reported as one run without attributes, so a listener that steps from run
    // to run is done after one call.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QList<UTF16TextRange> selected() const
    {
        QList<UTF16TextRange> ranges;
        for (const UTF16TextRange& range : view()->selectedRanges())
            if (range.length > 0)
                ranges.append(range);
        return ranges;
    }

    QString attached(const char* name) const
    {
        // An attached property such as Accessible.name is resolved through the imports of the
        // item's QML context. An item that was not created from QML has none and reads as empty.
        QQmlContext* context = qmlContext(view());
        if (!context)
            return {};
        return QQmlProperty(view(), QString::fromLatin1(name), context).read().toString();
    }
};

QAccessibleInterface* interactiveTextFactory(const QString& className, QObject* object)
{
    // Qt asks with the name of the object's class and then with those of its base classes, so a
    // type derived in QML also arrives here under this name. Null leaves the object to other
    // factories.
    if (className != QLatin1String(InteractiveTextView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<InteractiveTextView*>(object);
    return view ? new InteractiveTextAccessible(view) : nullptr;
}

} // namespace

void installInteractiveTextAccessibility()
{
    QAccessible::installFactory(interactiveTextFactory);
}

// The view is also the QObject parent, which ties the announcer's lifetime to the view it refers
// to.
InteractiveTextAnnouncer::InteractiveTextAnnouncer(InteractiveTextView& view) : QObject(&view), m_view(view)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &InteractiveTextAnnouncer::flush);
}

void InteractiveTextAnnouncer::textReplaced(const QString& oldText)
{
    // The oldest text of a burst of changes is what the listener last heard.
    if (!QAccessible::isActive())
        return;
    // If the text goes from A to B to C within one interval, A is kept and flush() reports A
    // replaced by C.
    if (!m_replacedText)
        m_replacedText = oldText;
    schedule();
}

// Nothing is recorded here, since flush() finds out by comparison whether anything really moved.
void InteractiveTextAnnouncer::caretOrSelectionMayHaveMoved()
{
    schedule();
}

void InteractiveTextAnnouncer::helpChanged()
{
    if (!QAccessible::isActive())
        return;
    // Unlike caret and selection, the help has no last sent value to compare with, so the change
    // itself is remembered.
    m_helpChanged = true;
    schedule();
}

void InteractiveTextAnnouncer::schedule()
{
    // Not restarted: a steady stream of words still reaches the listener every interval.
    if (QAccessible::isActive() && !m_timer.isActive())
        m_timer.start();
}

void InteractiveTextAnnouncer::flush()
{
    const qint64 caret = m_view.accessibleCaret();
    std::optional<std::pair<qint64, qint64>> selection;
    // Only the first non-empty range is announced.
    for (const UTF16TextRange& range : m_view.selectedRanges())
        if (range.length > 0) {
            selection = std::pair(range.location, range.upperBound());
            break;
        }
    // The pending changes are taken out before any event is raised, so a change reported while a
    // listener reacts starts a new round instead of being cleared with this one.
    const std::optional<QString> replaced = std::exchange(m_replacedText, std::nullopt);
    const bool helpChanged = std::exchange(m_helpChanged, false);
    const bool caretMoved = caret != m_sentCaret;
    const bool selectionChanged = selection != m_sentSelection;
    // The sent values are updated even when nobody listens any more, so a listener that arrives
    // later is not told of old movements.
    m_sentCaret = caret;
    m_sentSelection = selection;
    if (!QAccessible::isActive())
        return;
    if (replaced) {
        const QString text = m_view.displayedText();
        // A burst that ends with the text it began with is not announced.
        if (*replaced != text) {
            QAccessibleTextUpdateEvent event(&m_view, 0, *replaced, text);
            event.setCursorPosition(int(caret));
            QAccessible::updateAccessibility(&event);
        }
    }
    // A new text tells where the caret stands, but not every bridge passes that on.
    if (caretMoved) {
        QAccessibleTextCursorEvent event(&m_view, int(caret));
        QAccessible::updateAccessibility(&event);
    }
    if (selectionChanged) {
        // A cleared selection is announced as an empty one at the caret: with the caret at 12,
        // both ends are 12.
        QAccessibleTextSelectionEvent event(&m_view, selection ? int(selection->first) : int(caret),
                                            selection ? int(selection->second) : int(caret));
        event.setCursorPosition(int(caret));
        QAccessible::updateAccessibility(&event);
    }
    if (helpChanged) {
        // The help is announced as a description change because text() offers it as the
        // description when QML sets none.
        QAccessibleEvent event(&m_view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace vz
