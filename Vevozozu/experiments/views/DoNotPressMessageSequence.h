#pragma once
// The joke button's silly warnings, read in file order and round again. The file holds UTF-8 messages
// separated by lines of exactly three hyphens; anything that cannot be read gives no messages.

#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

class ApplicationResourceBundle;

class DoNotPressMessageSequence {
public:
    DoNotPressMessageSequence() = default;
    // Each message trimmed; empty ones dropped.
    explicit DoNotPressMessageSequence(const QStringList& messages);

    // "DoNotPressMessages.txt" in the bundle's "Resources" folder, else at its top.
    static DoNotPressMessageSequence load(const ApplicationResourceBundle& bundle);
    static DoNotPressMessageSequence parse(QString text);

    const QStringList& messages() const { return m_messages; }
    qsizetype nextIndex() const { return m_nextIndex; }
    std::optional<QString> nextMessage();

private:
    QStringList m_messages;
    qsizetype m_nextIndex = 0;
};

} // namespace vz
