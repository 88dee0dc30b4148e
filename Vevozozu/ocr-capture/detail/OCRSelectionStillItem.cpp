/*
 * Keeps the image set on the item and gives it to the scene graph as one textured node stretched
 * over the item's bounds. setImage only marks the image as changed and requests a repaint;
 * updatePaintNode then makes the texture, so a repaint after a mere resize reuses the old one.
 */
#include "Vevozozu/ocr-capture/detail/OCRSelectionStillItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QtQml/qqml.h>

namespace vz {

OCRSelectionStillItem::OCRSelectionStillItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void OCRSelectionStillItem::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    m_imageChanged = true;
    update();
    emit imageChanged();
}

void OCRSelectionStillItem::registerQmlType()
{
    static const bool registered = [] {
        qmlRegisterType<OCRSelectionStillItem>("Vevozozu.OCRCapture", 1, 0, "OCRSelectionStill");
        return true;
    }();
    Q_UNUSED(registered);
}

QSGNode* OCRSelectionStillItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even if the image is unchanged since the item last had no
        // area.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(boundingRect());
    return node;
}

} // namespace vz
