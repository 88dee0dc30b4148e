#include "Vevozozu/app-state/records/TextRecognitionAvailability.h"

#include "platform/core/MachineFacts.h"

namespace vz {

bool TextRecognitionAvailability::isVirtualMachine()
{
    static const bool answer = MachineFacts().runsInVirtualMachine();
    return answer;
}

QString TextRecognitionAvailability::failureMessage(const QString& cause)
{
    const QString retry = QStringLiteral("Try again. If it keeps happening, restart your computer.");
    const QString trimmed = cause.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("The system couldn’t run its built-in text recognition. ") + retry;
    const bool closed = trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?');
    return QStringLiteral("The system couldn’t run its built-in text recognition: ") + trimmed +
           (closed ? QStringLiteral(" ") : QStringLiteral(". ")) + retry;
}

} // namespace vz
