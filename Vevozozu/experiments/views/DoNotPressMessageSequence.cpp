/*
 * Splits the message text into a trimmed list and hands the messages out one by one, starting over
 * after the last. An empty list is a normal state, in which nextMessage returns nothing.
 */
#include "Vevozozu/experiments/views/DoNotPressMessageSequence.h"

#include "Vevozozu/shell/ApplicationResourceBundle.h"

namespace vz {

DoNotPressMessageSequence::DoNotPressMessageSequence(const QStringList& messages)
{
    for (const QString& message : messages)
        if (const QString trimmed = message.trimmed(); !trimmed.isEmpty())
            m_messages.append(trimmed);
}

DoNotPressMessageSequence DoNotPressMessageSequence::load(const ApplicationResourceBundle& bundle)
{
    const QString name = QStringLiteral("DoNotPressMessages");
    const QString extension = QStringLiteral("txt");
    auto text = bundle.resourceText(name, extension, QStringLiteral("Resources"));
    if (!text)
        text = bundle.resourceText(name, extension);
    return text ? parse(*text) : DoNotPressMessageSequence();
}

DoNotPressMessageSequence DoNotPressMessageSequence::parse(QString text)
{
    // Windows line ends are changed first, since the separator is matched with plain newlines on
    // both sides.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return DoNotPressMessageSequence(text.split(QStringLiteral("\n---\n")));
}

std::optional<QString> DoNotPressMessageSequence::nextMessage()
{
    if (m_messages.isEmpty())
        return std::nullopt;
    const QString message = m_messages[m_nextIndex];
    // With three messages the index goes 0, 1, 2, 0. The empty check above also keeps this from
    // dividing by zero.
    m_nextIndex = (m_nextIndex + 1) % m_messages.size();
    return message;
}

} // namespace vz
