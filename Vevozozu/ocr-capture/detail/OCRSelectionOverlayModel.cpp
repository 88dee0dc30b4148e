/*
 * Turns pointer drags on one screen into either a finished region or a cancellation, reported
 * through optional callbacks. dragChanged pins the start on its first call and then moves the
 * other end; dragEnded measures the rectangle and selects, or goes through dragLost to cancel. The
 * instruction goes at the first drag or when the timer begun by shown fires. State is written
 * before its signal is emitted, so bound views read the new value.
 */
#include "Vevozozu/ocr-capture/detail/OCRSelectionOverlayModel.h"

#include "Vevozozu/ocr-capture/OCRCaptureService.h"

#include <QPointer>

#include <cmath>

namespace vz {

OCRSelectionPromptTexts OCRSelectionPromptTexts::of(OCRSelectionPrompt prompt)
{
    switch (prompt) {
    case OCRSelectionPrompt::direct:
        return {QStringLiteral("OCR Capture"), QStringLiteral("Drag over text to read it aloud.")};
    case OCRSelectionPrompt::bookPage:
        return {QStringLiteral("Book / Document Reading"), QStringLiteral("Select the page text.")};
    case OCRSelectionPrompt::bookLeftPage:
        return {QStringLiteral("Book / Document Reading: Left Page"),
                QStringLiteral("Select the LEFT page text.")};
    case OCRSelectionPrompt::bookRightPage:
        return {QStringLiteral("Book / Document Reading: Right Page"),
                QStringLiteral("Select the RIGHT page text.")};
    }
    return {};
}

QString OCRSelectionPromptTexts::note()
{
    return QStringLiteral("This message disappears when you start dragging. Press Escape to cancel.");
}

OCRSelectionOverlayModel::OCRSelectionOverlayModel(quint32 displayID, bool showsInstruction,
                                                   OCRSelectionPrompt prompt, Handlers handlers,
                                                   Executor& executor, QObject* parent)
    : QObject(parent), m_displayID(displayID), m_showsInstruction(showsInstruction),
      m_texts(OCRSelectionPromptTexts::of(prompt)), m_handlers(std::move(handlers)), m_executor(executor)
{
}

OCRSelectionOverlayModel::~OCRSelectionOverlayModel()
{
    // The executor is held by reference, so it must still exist when a model that started its
    // timer is destroyed.
    if (m_instructionTimer)
        m_executor.cancel(*m_instructionTimer);
}

void OCRSelectionOverlayModel::setStillImage(QImage image)
{
    m_stillImage = std::move(image);
    emit stillImageChanged();
}

QRectF OCRSelectionOverlayModel::selectionRect() const
{
    if (!hasSelection())
        return {};
    // The lower coordinate and the absolute difference on each axis let the drag run in any
    // direction: from (300, 200) to (100, 250) gives x 100, y 200, width 200, height 50.
    const QPointF a = *m_dragStart, b = *m_dragCurrent;
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

void OCRSelectionOverlayModel::shown()
{
    // The timer id is kept after it fires, so repeated calls start no second timer.
    if (!m_showsInstruction || m_instructionTimer || !m_instructionVisible)
        return;
    QPointer<OCRSelectionOverlayModel> self = this;
    m_instructionTimer = m_executor.postAfter(instructionTimeoutSeconds, [self] {
        if (self)
            self->hideInstruction();
    });
}

void OCRSelectionOverlayModel::hideInstruction()
{
    // A drag leaves the timer pending; its later call ends here without a second signal.
    if (!m_instructionVisible)
        return;
    m_instructionVisible = false;
    emit instructionVisibilityChanged();
}

void OCRSelectionOverlayModel::dragChanged(QPointF start, QPointF current)
{
    if (!m_dragStart) {
        m_dragStart = start;
        hideInstruction();
    }
    m_dragCurrent = current;
    emit selectionChanged();
}

void OCRSelectionOverlayModel::dragEnded(QPointF end)
{
    // An end with no earlier move gives a zero-sized rectangle, which takes the cancel path.
    if (!m_dragStart)
        m_dragStart = end;
    m_dragCurrent = end;
    const QRectF rect = selectionRect();
    if (rect.width() >= OCRCaptureService::minimumRegionSide &&
        rect.height() >= OCRCaptureService::minimumRegionSide) {
        emit selectionChanged();
        if (m_handlers.onSelect)
            m_handlers.onSelect(OCRSelectionRegion{m_displayID, rect});
        return;
    }
    // A click or a small drag cancels the whole selection.
    dragLost();
}

void OCRSelectionOverlayModel::dragLost()
{
    m_dragStart.reset();
    m_dragCurrent.reset();
    emit selectionChanged();
    cancel();
}

void OCRSelectionOverlayModel::cancel()
{
    if (m_handlers.onCancel)
        m_handlers.onCancel();
}

} // namespace vz
