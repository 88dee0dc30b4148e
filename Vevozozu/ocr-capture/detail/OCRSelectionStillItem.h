#pragma once
// A still image of a screen drawn over the whole item: what a selection panel shows beneath its dimming
// where the desktop cannot show through a translucent window. The image may be larger than the item (a
// screen's device pixels); it is scaled to fit.

#include <QImage>
#include <QQuickItem>

namespace vz {

class OCRSelectionStillItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit OCRSelectionStillItem(QQuickItem* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

    // The QML type "OCRSelectionStill" of the module "Vevozozu.OCRCapture".
    static void registerQmlType();

signals:
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};

} // namespace vz
