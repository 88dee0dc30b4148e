#include "Vevozozu/app-state/records/TextRecognitionAvailability.h"

#include "platform/core/MachineFacts.h"

namespace vz {

bool TextRecognitionAvailability::isVirtualMachine()
{
    static const bool answer = MachineFacts().runsInVirtualMachine();
    return answer;
}

QString TextRecognitionAvailability::unavailableMessage(const QString& featureName, bool isVirtualMachine)
{
    if (isVirtualMachine)
        return QStringLiteral("The system's text recognition isn’t available in this virtual machine, so ") +
               featureName + QStringLiteral(" can’t read text here. Use ") + featureName +
               QStringLiteral(" on a physical computer.");
    return QStringLiteral("The system couldn’t run its built-in text recognition. Try again. If it keeps "
                          "happening, restart your computer.");
}

} // namespace vz
