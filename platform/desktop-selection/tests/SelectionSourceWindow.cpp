// Test program: a window that holds a selection as a text editor would. It owns the primary selection
// when started with --primary TEXT; a Ctrl+C typed into it puts --copy TEXT on the clipboard, and
// Ctrl+Shift+C puts --terminal-copy TEXT there. It prints its window id once it has the input focus, and
// with --report-keys a line "key N" (the Qt key) for every key pressed in it. --title, --app-id and --fill
// COLOUR name it and paint it (a page of one known colour) for tests that tell windows apart.

#include <QClipboard>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>

namespace {

class SourceWindow final : public QRasterWindow {
public:
    QString copyText;
    QString terminalCopyText;
    bool reportsKeys = false;
    QColor fill;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (fill.isValid())
            QPainter(this).fillRect(QRect(QPoint(), size()), fill);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (reportsKeys) {
            std::printf("key %d\n", event->key());
            std::fflush(stdout);
        }
        if (event->key() != Qt::Key_C || !(event->modifiers() & Qt::ControlModifier))
            return;
        const bool shifted = event->modifiers() & Qt::ShiftModifier;
        const QString text = shifted ? terminalCopyText : copyText;
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption primary(QStringLiteral("primary"), QStringLiteral("Primary selection"),
                                     QStringLiteral("text"));
    const QCommandLineOption copy(QStringLiteral("copy"), QStringLiteral("Text Ctrl+C copies"),
                                  QStringLiteral("text"));
    const QCommandLineOption terminal(QStringLiteral("terminal-copy"),
                                      QStringLiteral("Text Ctrl+Shift+C copies"), QStringLiteral("text"));
    const QCommandLineOption reportKeys(QStringLiteral("report-keys"), QStringLiteral("Print every key"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title"),
                                   QStringLiteral("text"));
    const QCommandLineOption appID(QStringLiteral("app-id"), QStringLiteral("Wayland app_id"),
                                   QStringLiteral("name"));
    const QCommandLineOption fill(QStringLiteral("fill"), QStringLiteral("Colour of the whole window"),
                                  QStringLiteral("colour"));
    parser.addOptions({primary, copy, terminal, reportKeys, title, appID, fill});
    parser.process(app);
    if (parser.isSet(appID))
        QGuiApplication::setDesktopFileName(parser.value(appID));

    SourceWindow window;
    window.copyText = parser.value(copy);
    window.terminalCopyText = parser.value(terminal);
    window.reportsKeys = parser.isSet(reportKeys);
    window.fill = QColor(parser.value(fill));
    window.setTitle(parser.isSet(title) ? parser.value(title) : QStringLiteral("Selection source"));
    window.resize(320, 200);
    window.show();
    window.requestActivate();
    if (parser.isSet(primary))
        QGuiApplication::clipboard()->setText(parser.value(primary), QClipboard::Selection);
    // Once it has the focus, the test may type into it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isActive()) {
            window.requestActivate();
            return;
        }
        std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
        poll.stop();
    });
    poll.start(20);
    return app.exec();
}
