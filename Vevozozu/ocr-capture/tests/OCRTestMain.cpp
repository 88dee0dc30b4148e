// The overlay's windows and the text rendering of the recognition tests want a GUI application. Fonts are
// pinned so rendered text is the same on every machine.
#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
