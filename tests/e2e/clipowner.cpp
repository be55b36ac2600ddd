// A program that holds the clipboard the way a paste cannot count on:
//   clipowner slow MILLISECONDS TEXT   hands TEXT out after so long
//   clipowner changing TEXT OTHER      hands TEXT out, and offers OTHER
//                                      in its place right after
// It offers the text in plain text only, ends after its first hand-out
// (a changing owner once it offers the other text) or after a minute, and
// prints "ready" once it holds the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

class Offer : public QMimeData
{
public:
    Offer(QString text, int delay, std::function<void()> handedOut)
        : m_text(std::move(text)), m_delay(delay), m_handedOut(std::move(handedOut))
    {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &format) const override
    {
        return format == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        if (format != QLatin1String("text/plain"))
            return {};
        // Busy elsewhere, as an owner that is slow to answer is.
        if (m_delay > 0)
            QThread::msleep(m_delay);
        if (m_handedOut)
            QTimer::singleShot(0, m_handedOut);
        return m_text;
    }

private:
    QString m_text;
    int m_delay;
    std::function<void()> m_handedOut;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != u"slow" && args[1] != u"changing")) {
        std::fprintf(stderr, "usage: clipowner slow MILLISECONDS TEXT | changing TEXT OTHER\n");
        return 2;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (args[1] == u"slow") {
        clipboard->setMimeData(new Offer(args[3], args[2].toInt(), [] {
            QTimer::singleShot(500, qApp, &QCoreApplication::quit);
        }));
    } else {
        const QString other = args[3];
        clipboard->setMimeData(new Offer(args[2], 0, [clipboard, other] {
            clipboard->setMimeData(new Offer(other, 0, {}));
            QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
        }));
    }
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
