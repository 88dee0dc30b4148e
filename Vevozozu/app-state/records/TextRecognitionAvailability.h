#pragma once
// Whether the program runs in a virtual machine, found once per process, and the sentence that a failed
// text recognition shows for a feature: one that names the virtual machine there, a plain retry elsewhere.

#include <QString>

namespace vz {

class TextRecognitionAvailability {
public:
    // This machine's answer, worked out on first use and kept; safe from any thread.
    static bool isVirtualMachine();
    // featureName: "OCR Capture", "Book / Document Reading".
    static QString unavailableMessage(const QString& featureName, bool isVirtualMachine);
};

} // namespace vz
