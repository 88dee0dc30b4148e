/*
 * Walks the AT-SPI tree over D-Bus to the focused element, then asks that element for its role,
 * its selection and its text. A read connects to the accessibility bus, wraps the connection in a
 * Bus, searches with focusedElement and focusedBelow, and queries what they found. A call without
 * a usable reply throws Failed, and where it is caught decides what is lost: one frame, one
 * program, the text, or the whole read. One deadline, started at the beginning of the read, limits
 * the Bus calls, so time spent on searching is no longer there for the text.
 */
#include "platform/accessibility/FocusedSelection.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QUuid>
#include <vector>

namespace vz {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString applicationInterface = QStringLiteral("org.a11y.atspi.Application");

// AT-SPI state bits (AtspiStateType).
constexpr int stateActive = 1;
// These are bit positions for has(), not masks: 12 stands for the mask 0x1000.
constexpr int stateFocused = 12;
constexpr int stateShowing = 25;
// A focused element deeper or further away than this is not searched for.
constexpr int maximumDepth = 64;
// Counted over the whole search, across programs and frames, not per window.
constexpr int maximumVisited = 4000;
// The search blocks the caller; a tree this slow to walk counts as having no focused element.
constexpr int searchBudgetMilliseconds = 750;

// Both parts are needed to address an element: different programs may use the same path, and a
// child may name another service than its parent.
struct ObjectRef {
    QString service;
    QString path;
};

// Thrown for an unusable reply and for a spent budget alike; it carries no cause, so a handler
// can't tell the two apart.
struct Failed {};

// Each call waits at most its own timeout and never past the read's deadline: a bus or a program that
// hangs costs the caller one bounded wait, however many calls the read still had to make.
int callTimeout(int timeout, const QDeadlineTimer& deadline)
{
    const qint64 left = deadline.remainingTime();
    // Once the deadline has passed, further calls fail here at once, without touching the bus.
    if (left == 0)
        throw Failed{};
    // A negative remainder means a deadline that never expires, so the timeout stands alone. With
    // a timeout of 500 and 120 ms left, the call may wait 120 ms.
    return left < 0 ? timeout : int(qMin<qint64>(timeout, left));
}

// Belongs to a single read: the deadline is a fixed point in time, so a Bus kept for a later read
// would find it already spent.
class Bus {
public:
    Bus(QDBusConnection connection, int timeout, QDeadlineTimer deadline)
        : m_connection(std::move(connection)), m_timeout(timeout), m_deadline(deadline)
    {
    }

    // An answer, or Failed when the call did not come back.
    QDBusMessage call(const ObjectRef& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        QDBusMessage reply = m_connection.call(message, QDBus::Block, callTimeout(m_timeout, m_deadline));
        // A timeout comes back from Qt as an error message, not as an exception, so this test
        // catches it too.
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw Failed{};
        return reply;
    }

    // An answer, or nothing when the object lacks the method or interface; Failed otherwise.
    std::optional<QDBusMessage> callIfSupported(const ObjectRef& object, const QString& interface,
                                                const QString& method,
                                                const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        QDBusMessage reply = m_connection.call(message, QDBus::Block, callTimeout(m_timeout, m_deadline));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply;
        // The error name separates "does not have this" from "did not answer". An object that is
        // unknown by now, such as an element that closed after the search, therefore counts as
        // lacking the attribute.
        const QString error = reply.errorName();
        if (error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
            error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
            error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
            return std::nullopt;
        throw Failed{};
    }

    // Decodes an array of (service, path) structures. The elements must be read in exactly this
    // order, with each begin matched by its end, or the argument's read position goes wrong.
    std::vector<ObjectRef> children(const ObjectRef& object) const
    {
        const QDBusMessage reply = call(object, accessibleInterface, QStringLiteral("GetChildren"));
        std::vector<ObjectRef> out;
        const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString service;
            QDBusObjectPath path;
            argument.beginStructure();
            argument >> service >> path;
            argument.endStructure();
            out.push_back({service, path.path()});
        }
        argument.endArray();
        return out;
    }

    quint64 states(const ObjectRef& object) const
    {
        const QDBusMessage reply = call(object, accessibleInterface, QStringLiteral("GetState"));
        const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
        QList<quint32> words;
        argument >> words;
        // The state set arrives as 32-bit words, low word first: bit 12 is in the first word, bit
        // 40 would be bit 8 of the second. A missing word reads as 0, so a short list means states
        // that are not set.
        return quint64(words.value(0)) | (quint64(words.value(1)) << 32);
    }

    // Folds a failure into "no value", because the role is an extra: losing it must not spoil a
    // focus that was found.
    std::optional<QString> string(const ObjectRef& object, const QString& interface,
                                  const QString& method) const
    {
        try {
            const auto reply = callIfSupported(object, interface, method);
            if (!reply)
                return std::nullopt;
            return reply->arguments().value(0).toString();
        } catch (const Failed&) {
            return std::nullopt;
        }
    }

    // The bus itself is asked, not the program, so a hung program can still be matched or ruled
    // out. An error reply gives nothing, but a spent deadline still throws Failed from
    // callTimeout.
    std::optional<qint64> processID(const QString& service) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        message.setArguments({service});
        const QDBusMessage reply =
            m_connection.call(message, QDBus::Block, callTimeout(m_timeout, m_deadline));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().value(0).toLongLong();
    }

private:
    QDBusConnection m_connection;
    int m_timeout;
    QDeadlineTimer m_deadline;
};

bool has(quint64 states, int bit)
{
    return (states >> bit) & 1u;
}

// Depth first through showing elements; the first focused one.
std::optional<ObjectRef> focusedBelow(const Bus& bus, const ObjectRef& node, int depth, int& visited,
                                      const QDeadlineTimer& deadline)
{
    // The counter is shared by reference through the recursion, so the limit holds for the sum of
    // all branches. Reaching a limit looks the same to the caller as finding nothing.
    if (depth > maximumDepth || ++visited > maximumVisited || deadline.hasExpired())
        return std::nullopt;
    // A Failed from here or from children() is not caught in the recursion: it gives up the whole
    // frame, not just this branch.
    const quint64 states = bus.states(node);
    // Tested before the showing state, so a focused element is returned even when it is not marked
    // as showing.
    if (has(states, stateFocused))
        return node;
    // The frame itself, at depth 0, is exempt because the caller already found it active. Below
    // it, a hidden element is dropped with its whole subtree, which saves the calls for its
    // children.
    if (depth > 0 && !has(states, stateShowing))
        return std::nullopt;
    for (const auto& child : bus.children(node))
        if (auto found = focusedBelow(bus, child, depth + 1, visited, deadline))
            return found;
    return std::nullopt;
}

// A failure of the registry's own list leaves this function as Failed; failures of single programs
// are caught below and the search goes on.
std::optional<ObjectRef> focusedElement(const Bus& bus, std::optional<qint64> processID)
{
    const ObjectRef root{QStringLiteral("org.a11y.atspi.Registry"),
                         QStringLiteral("/org/a11y/atspi/accessible/root")};
    std::vector<ObjectRef> applications = bus.children(root);
    if (processID) {
        // An unknown process compares unequal to the wanted one, so such a program is dropped too.
        std::erase_if(applications,
                      [&](const ObjectRef& app) { return bus.processID(app.service) != processID; });
    }
    int visited = 0;
    // Starts after the process filter, whose time counts against the read's deadline alone. The
    // budget is checked between calls, so a call begun at 740 ms can still run on to its own
    // limit.
    const QDeadlineTimer deadline(searchBudgetMilliseconds);
    // The active frame first: that is where the keyboard focus is.
    for (const auto& application : applications) {
        if (deadline.hasExpired())
            break;
        std::vector<ObjectRef> frames;
        try {
            frames = bus.children(application);
        } catch (const Failed&) {
            continue; // a program that went away or hangs does not hide the others
        }
        for (const auto& frame : frames) {
            try {
                // One call rules out an inactive frame before its tree is walked.
                if (!has(bus.states(frame), stateActive))
                    continue;
                if (auto found = focusedBelow(bus, frame, 0, visited, deadline))
                    return found;
            } catch (const Failed&) {
                continue;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Makes no contact with a bus; that waits for the first read. Qt finds connections by name across
// the process, so the random part keeps two readers from sharing or closing each other's.
AtspiFocusedSelectionReader::AtspiFocusedSelectionReader(QString sessionBusAddress,
                                                         int callTimeoutMilliseconds,
                                                         int readBudgetMilliseconds)
    : m_sessionBusAddress(std::move(sessionBusAddress)), m_timeout(callTimeoutMilliseconds),
      m_readBudget(readBudgetMilliseconds),
      m_connectionName(QStringLiteral("vz-atspi-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

AtspiFocusedSelectionReader::~AtspiFocusedSelectionReader()
{
    // The second name is in use only when an address was given; the process's own session bus
    // stays open.
    QDBusConnection::disconnectFromBus(m_connectionName);
    QDBusConnection::disconnectFromBus(m_connectionName + QStringLiteral("-session"));
}

FocusedSelectionRead AtspiFocusedSelectionReader::readFocusedSelection(std::optional<qint64> processID)
{
    FocusedSelectionRead read;
    // Started before connecting, so that looking up the bus is paid from the same budget.
    const QDeadlineTimer deadline(m_readBudget);
    // Looks up the connection an earlier read left under this name. While it is still up, the
    // address lookup below is skipped.
    QDBusConnection accessibilityBus = QDBusConnection(m_connectionName);
    if (!accessibilityBus.isConnected()) {
        QDBusConnection session =
            m_sessionBusAddress.isEmpty()
                ? QDBusConnection::sessionBus()
                : QDBusConnection::connectToBus(m_sessionBusAddress,
                                                m_connectionName + QStringLiteral("-session"));
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        // No Bus exists yet to apply the deadline, so the smaller limit is taken by hand. A
        // session bus that could not be reached gives no reply message either and ends the same
        // way.
        const QDBusMessage reply = session.call(message, QDBus::Block, qMin(m_timeout, m_readBudget));
        if (reply.type() != QDBusMessage::ReplyMessage) {
            read.focus = FocusedSelectionRead::Outcome::failed;
            return read;
        }
        accessibilityBus =
            QDBusConnection::connectToBus(reply.arguments().value(0).toString(), m_connectionName);
        if (!accessibilityBus.isConnected()) {
            // Frees the name, so that the next read makes a new attempt instead of finding this
            // dead connection.
            QDBusConnection::disconnectFromBus(m_connectionName);
            read.focus = FocusedSelectionRead::Outcome::failed;
            return read;
        }
    }
    const Bus bus(accessibilityBus, m_timeout, deadline);
    std::optional<ObjectRef> element;
    try {
        element = focusedElement(bus, processID);
    } catch (const Failed&) {
        read.focus = FocusedSelectionRead::Outcome::failed;
        return read;
    }
    // Both outcomes still hold their default here, absent.
    if (!element)
        return read;
    // Set before the text is queried: a failure further down changes selectedText alone and leaves
    // focus and role as they are.
    read.focus = FocusedSelectionRead::Outcome::value;
    read.role = bus.string(*element, accessibleInterface, QStringLiteral("GetRoleName"));
    read.roleDescription = bus.string(*element, accessibleInterface, QStringLiteral("GetLocalizedRoleName"));

    try {
        // Doubles as the test for the Text interface: when it is not supported, selectedText stays
        // absent.
        const auto selections =
            bus.callIfSupported(*element, textInterface, QStringLiteral("GetNSelections"));
        if (!selections)
            return read;
        const int count = selections->arguments().value(0).toInt();
        if (count > 0) {
            // Only the first selection is read, even when the element reports several.
            const QDBusMessage range = bus.call(*element, textInterface, QStringLiteral("GetSelection"), {0});
            const int start = range.arguments().value(0).toInt(), end = range.arguments().value(1).toInt();
            const QDBusMessage text =
                bus.call(*element, textInterface, QStringLiteral("GetText"), {start, end});
            read.text = text.arguments().value(0).toString();
            // The end offset is exclusive: 5 and 25 give location 5 and length 20. An end before
            // the start gives length 0, not a negative one.
            read.range = SelectedTextRange{start, qMax(0, end - start)};
        } else {
            // The caret is a D-Bus property, not a method, and its value comes wrapped in a
            // variant that has to be opened first.
            const QDBusMessage caret =
                bus.call(*element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                         {textInterface, QStringLiteral("CaretOffset")});
            const int offset = caret.arguments().value(0).value<QDBusVariant>().variant().toInt();
            // A negative offset, such as -1, becomes 0.
            read.range = SelectedTextRange{qMax(0, offset), 0};
        }
        // Reached only when the calls above succeeded, so value implies that the range is set.
        read.selectedText = FocusedSelectionRead::Outcome::value;
    } catch (const Failed&) {
        read.selectedText = FocusedSelectionRead::Outcome::failed;
    }
    return read;
}

} // namespace vz
