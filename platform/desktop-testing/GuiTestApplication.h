#pragma once
// The process's QGuiApplication for the view tests (software Qt Quick, DejaVu Sans so metrics are stable).

#include <QFont>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStringList>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace vz::testing {

// A test program that links Qt Widgets and uses QTest's input helpers passes QApplication: they take the
// application to be one.
template <class Application = QGuiApplication> void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    static int argc = 1;
    static char name[] = "player-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its clean-up.
    static Application* app = new Application(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    QGuiApplication::setFont(font);
    Q_UNUSED(app);
}

} // namespace vz::testing
