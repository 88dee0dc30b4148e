#pragma once
// The field of repeated grey text behind the settings' static player sample, so that the shell's opacity
// and blur show against something. It takes no clicks and is hidden from accessibility.

#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vz {

// Top-left corners of the text copies for a canvas of `width` × `height` and a text `textWidth` wide: rows
// 20 points apart, copies 28 points apart, each row shifted left by a further 0.37 of a step.
QList<QPointF> readNowPreviewSampleBackdropOrigins(double width, double height, double textWidth);

class ReadNowPreviewSampleBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    static inline const QString sampleText =
        QStringLiteral("SAMPLE BACKGROUND TEXT TO PREVIEW OPACITY AND BLUR");

    explicit ReadNowPreviewSampleBackdrop(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

} // namespace vz
