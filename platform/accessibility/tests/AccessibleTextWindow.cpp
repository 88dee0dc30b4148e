// Test program: a window with one text field holding TEXT, characters FROM to TO selected (none when they
// are equal), and the keyboard focus. It prints its window id once the field has the focus.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Accessible text"));
    field.setText(args[1]);
    field.resize(400, 40);
    field.show();
    field.activateWindow();
    field.setFocus();
    const int from = args[2].toInt(), to = args[3].toInt();
    if (to > from)
        field.setSelection(from, to - from);
    else
        field.setCursorPosition(from);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!field.hasFocus() || !field.isActiveWindow()) {
            field.activateWindow();
            field.setFocus();
            return;
        }
        std::printf("%llu\n", static_cast<unsigned long long>(field.winId()));
        std::fflush(stdout);
        poll.stop();
    });
    poll.start(20);
    return app.exec();
}
