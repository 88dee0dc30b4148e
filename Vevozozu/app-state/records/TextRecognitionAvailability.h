#pragma once
// Whether the program runs in a virtual machine, found once per process (the recognition failure's log
// line carries it), and the sentence that a failed text recognition shows: the recogniser runs anywhere,
// so the sentence says what failed rather than blaming the machine.

#include <QString>

namespace vz {

class TextRecognitionAvailability {
public:
    // This machine's answer, worked out on first use and kept; safe from any thread.
    static bool isVirtualMachine();
    // `cause`: the recogniser's own description of the failure; empty when the caller has none.
    static QString failureMessage(const QString& cause);
};

} // namespace vz
