// Test program: a document viewer as small as it gets. It shows its first page in large black type on
// white; Down or Page Down turns to the next page, and on the last page the key changes nothing. It prints
// its window id once it has the focus, "key N" (the Qt key) for every key pressed in it and "page N" after
// every page it shows.
//
//   vz_two_page_document_window --frame X,Y,W,H --title TITLE PAGE-TEXT...

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>

namespace {

class DocumentWindow final : public QRasterWindow {
public:
    explicit DocumentWindow(QStringList pages) : m_pages(std::move(pages)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(34);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(), size()).adjusted(30, 30, -30, -30), Qt::TextWordWrap,
                         m_pages.value(m_page));
        painter.end();
        // Said once the page is on the screen, not when it was asked for.
        if (m_reportedPage != m_page) {
            m_reportedPage = m_page;
            std::printf("page %d\n", m_page + 1);
            std::fflush(stdout);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        std::printf("key %d\n", event->key());
        std::fflush(stdout);
        if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown) &&
            m_page + 1 < m_pages.size()) {
            ++m_page;
            update();
        }
    }

private:
    QStringList m_pages;
    int m_page = 0;
    int m_reportedPage = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption geometry(QStringLiteral("frame"), QStringLiteral("X,Y,W,H"),
                                      QStringLiteral("rect"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title"),
                                   QStringLiteral("text"));
    parser.addOptions({geometry, title});
    parser.process(app);

    DocumentWindow window(parser.positionalArguments());
    const QStringList r = parser.value(geometry).split(u',');
    if (r.size() == 4)
        window.setGeometry(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    window.setTitle(parser.value(title));
    window.show();
    window.requestActivate();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isActive()) {
            window.requestActivate();
            return;
        }
        std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
        poll.stop();
    });
    poll.start(20);
    return app.exec();
}
