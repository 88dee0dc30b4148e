#include "Vevozozu/app-state/groups/StatusTexts.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

const QString StatusTexts::initialCaptureStatus =
    QStringLiteral("Ready to add typed text, clipboard text, selected text, or OCR results.");
const QString StatusTexts::initialPlaybackStatus =
    QStringLiteral("To read text from any app: select it, then press your ") + ProductIdentity::displayName +
    QStringLiteral(" shortcut. Or choose another way to start reading below.");
const QString StatusTexts::initialInteractionStatus = QStringLiteral("Waiting for the next read action.");
const QString StatusTexts::initialReadNowSessionSummary =
    QStringLiteral("Zero Zov will start with a short kickoff chunk, then buffer the rest.");

StatusTexts::StatusTexts(QObject* parent) : QObject(parent)
{
    m_captureStatus.initialize(initialCaptureStatus);
    m_readURLFeedback.initialize(ReadURLFeedback::idle());
    m_playbackStatus.initialize(initialPlaybackStatus);
    m_interactionStatus.initialize(initialInteractionStatus);
    m_readNowSessionSummary.initialize(initialReadNowSessionSummary);
}

} // namespace vz
