#pragma once
// The state of one screen's selection panel: the drag, the rectangle it spans, the instruction and its
// 5-second timeout, and the still image of the screen it lies over, if it has one. The view only forwards
// pointer and key events here and draws what it reads.

#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "platform/async/Executor.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

namespace vz {

struct OCRSelectionPromptTexts {
    QString title;
    QString message;
    static OCRSelectionPromptTexts of(OCRSelectionPrompt prompt);
    static QString note(); // ends every instruction
};

class OCRSelectionOverlayModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showsInstruction READ showsInstruction CONSTANT)
    Q_PROPERTY(bool isInstructionVisible READ isInstructionVisible NOTIFY instructionVisibilityChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QRectF selectionRect READ selectionRect NOTIFY selectionChanged)
    Q_PROPERTY(bool hasStillImage READ hasStillImage NOTIFY stillImageChanged)
    Q_PROPERTY(QImage stillImage READ stillImage NOTIFY stillImageChanged)
    Q_PROPERTY(QColor dimColor READ dimColor CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QColor cardColor READ cardColor CONSTANT)
    Q_PROPERTY(QColor cardTextColor READ cardTextColor CONSTANT)
public:
    static constexpr double instructionTimeoutSeconds = 5;

    struct Handlers {
        std::function<void(OCRSelectionRegion)> onSelect;
        std::function<void()> onCancel;
    };

    OCRSelectionOverlayModel(quint32 displayID, bool showsInstruction, OCRSelectionPrompt prompt,
                             Handlers handlers, Executor& executor, QObject* parent = nullptr);
    ~OCRSelectionOverlayModel() override;

    quint32 displayID() const { return m_displayID; }
    bool showsInstruction() const { return m_showsInstruction; }
    bool isInstructionVisible() const { return m_instructionVisible; }
    QString title() const { return m_texts.title; }
    QString message() const { return m_texts.message; }
    QString note() const { return OCRSelectionPromptTexts::note(); }
    bool hasSelection() const { return m_dragStart && m_dragCurrent; }
    // Spans both drag points; empty without a drag.
    QRectF selectionRect() const;
    QColor dimColor() const { return QColor(0, 0, 0, qRound(0.34 * 255)); }
    QColor accentColor() const { return QColor(0x2f, 0x7c, 0xf6); }
    QColor cardColor() const { return QColor(0xf4, 0xf4, 0xf6, 0xf0); }
    QColor cardTextColor() const { return QColor(0x1d, 0x1d, 0x1f); }
    // The screen as it was just before the panel appeared, drawn under the panel where the desktop cannot
    // show through it; a null image leaves the panel over the live desktop.
    void setStillImage(QImage image);
    const QImage& stillImage() const { return m_stillImage; }
    bool hasStillImage() const { return !m_stillImage.isNull(); }

    // The panel is on screen: the instruction of the pointer's screen hides after the timeout.
    Q_INVOKABLE void shown();
    // Points in the panel's own coordinates, which are the display's.
    Q_INVOKABLE void dragChanged(QPointF start, QPointF current);
    Q_INVOKABLE void dragEnded(QPointF end);
    // The pointer was taken from the panel before the drag ended: a selection the user did not finish
    // cancels, never selects.
    Q_INVOKABLE void dragLost();
    Q_INVOKABLE void cancel();

signals:
    void instructionVisibilityChanged();
    void selectionChanged();
    void stillImageChanged();

private:
    void hideInstruction();

    quint32 m_displayID;
    bool m_showsInstruction;
    OCRSelectionPromptTexts m_texts;
    Handlers m_handlers;
    Executor& m_executor;
    std::optional<QPointF> m_dragStart, m_dragCurrent;
    QImage m_stillImage;
    bool m_instructionVisible = true;
    std::optional<TimerId> m_instructionTimer;
};

} // namespace vz
