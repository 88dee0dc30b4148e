#pragma once
// Test support: the program's own kind of application for tests of the composed state with windows, and
// the windows those tests look for.

#include <QApplication>
#include <QFont>
#include <QQuickView>
#include <QQuickWindow>

namespace vz::test {

// The program's own kind of application: QtTest's mouse helpers take qApp for a QApplication once widgets
// are linked. Made before anything else Qt.
inline void ensureWidgetApplication()
{
    if (QCoreApplication::instance())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    static int argc = 1;
    static char name[] = "vz_app_widget_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its clean-up.
    static QApplication* app = new QApplication(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    QGuiApplication::setFont(font);
    Q_UNUSED(app);
}

struct WidgetApplicationFirst {
    WidgetApplicationFirst() { ensureWidgetApplication(); }
};

// OCR Capture's selection panel while it is shown.
inline QQuickView* ocrSelectionPanel()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* view = qobject_cast<QQuickView*>(window);
            view && view->isVisible() && view->source().toString().contains(u"OCRSelectionOverlayView"))
            return view;
    return nullptr;
}

} // namespace vz::test
