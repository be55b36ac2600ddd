// A copy through the compositor's data-control protocol, against a small
// compositor of the test's own that answers a selection as a real one may:
// announces it, announces another program's first or instead, cancels it,
// or says nothing. A copy counts only when the compositor announced this
// very offer; what the offer then hands out is the field, whole.

#include "platform/Clipboard.h"

#include "wlr-data-control-unstable-v1-server.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace {

// How the test's compositor answers set_selection.
enum class Answer { Announce, AnotherFirst, AnotherInstead, Cancel, Silence };

// A compositor with one seat and data-control, on a thread of its own (the
// server library is not for two threads).
class Compositor
{
public:
    explicit Compositor(const QString &runtimeFolder)
    {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.toLocal8Bit());
        m_display = wl_display_create();
        const char *socket = wl_display_add_socket_auto(m_display);
        if (socket)
            qputenv("WAYLAND_DISPLAY", socket);
        wl_global_create(m_display, &wl_seat_interface, 1, this, bindSeat);
        wl_global_create(m_display, &zwlr_data_control_manager_v1_interface, 1, this, bindManager);
        m_thread = std::thread([this] {
            wl_event_loop *loop = wl_display_get_event_loop(m_display);
            while (!m_stop) {
                wl_event_loop_dispatch(loop, 20);
                wl_display_flush_clients(m_display);
            }
        });
    }
    ~Compositor()
    {
        m_stop = true;
        m_thread.join();
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }

    std::atomic<Answer> answer{Answer::Announce};
    // The reading end of a pipe that the last source announced was asked to
    // fill, in the type asked for here; -1 before.
    std::atomic<int> reading{-1};
    QByteArray askedType = "text/plain;charset=utf-8";
    // The types the last source offered.
    QList<QByteArray> offered;

private:
    struct Source
    {
        QList<QByteArray> types;
    };

    static void bindSeat(wl_client *client, void *, uint32_t version, uint32_t id)
    {
        static const struct wl_seat_interface seat = {
            [](wl_client *, wl_resource *, uint32_t) {},
            [](wl_client *, wl_resource *, uint32_t) {},
            [](wl_client *, wl_resource *, uint32_t) {},
            [](wl_client *, wl_resource *resource) { wl_resource_destroy(resource); },
        };
        wl_resource *resource = wl_resource_create(client, &wl_seat_interface, int(version), id);
        wl_resource_set_implementation(resource, &seat, nullptr, nullptr);
    }

    static void bindManager(wl_client *client, void *data, uint32_t version, uint32_t id)
    {
        static const struct zwlr_data_control_manager_v1_interface manager = {
            [](wl_client *client, wl_resource *resource, uint32_t id) {
                static const struct zwlr_data_control_source_v1_interface source = {
                    [](wl_client *, wl_resource *resource, const char *type) {
                        static_cast<Source *>(wl_resource_get_user_data(resource))->types << type;
                    },
                    [](wl_client *, wl_resource *resource) { wl_resource_destroy(resource); },
                };
                wl_resource *made =
                    wl_resource_create(client, &zwlr_data_control_source_v1_interface, 1, id);
                wl_resource_set_implementation(made, &source, new Source, [](wl_resource *made) {
                    delete static_cast<Source *>(wl_resource_get_user_data(made));
                });
                (void)resource;
            },
            [](wl_client *client, wl_resource *resource, uint32_t id, wl_resource *) {
                static const struct zwlr_data_control_device_v1_interface device = {
                    [](wl_client *, wl_resource *device, wl_resource *source) {
                        static_cast<Compositor *>(wl_resource_get_user_data(device))
                            ->setSelection(device, source);
                    },
                    [](wl_client *, wl_resource *resource) { wl_resource_destroy(resource); },
                    [](wl_client *, wl_resource *, wl_resource *) {},
                };
                wl_resource *made =
                    wl_resource_create(client, &zwlr_data_control_device_v1_interface, 1, id);
                wl_resource_set_implementation(made, &device, wl_resource_get_user_data(resource),
                                               nullptr);
                // A new device is told the selection there is: none yet.
                zwlr_data_control_device_v1_send_selection(made, nullptr);
            },
            [](wl_client *, wl_resource *resource) { wl_resource_destroy(resource); },
        };
        wl_resource *resource =
            wl_resource_create(client, &zwlr_data_control_manager_v1_interface, int(version), id);
        wl_resource_set_implementation(resource, &manager, data, nullptr);
    }

    // Tells the device of an offer with these types as the selection.
    static void announce(wl_resource *device, const QList<QByteArray> &types)
    {
        static const struct zwlr_data_control_offer_v1_interface offer = {
            [](wl_client *, wl_resource *, const char *, int32_t fd) { close(fd); },
            [](wl_client *, wl_resource *resource) { wl_resource_destroy(resource); },
        };
        wl_resource *made = wl_resource_create(wl_resource_get_client(device),
                                               &zwlr_data_control_offer_v1_interface, 1, 0);
        wl_resource_set_implementation(made, &offer, nullptr, nullptr);
        zwlr_data_control_device_v1_send_data_offer(device, made);
        for (const QByteArray &type : types)
            zwlr_data_control_offer_v1_send_offer(made, type.constData());
        zwlr_data_control_device_v1_send_selection(device, made);
    }

    void setSelection(wl_resource *device, wl_resource *source)
    {
        if (!source)
            return;
        offered = static_cast<Source *>(wl_resource_get_user_data(source))->types;
        const QList<QByteArray> another = {"text/plain;charset=utf-8", "text/plain"};
        switch (answer.load()) {
        case Answer::AnotherFirst:
            announce(device, another);
            [[fallthrough]];
        case Answer::Announce: {
            announce(device, offered);
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) == 0) {
                zwlr_data_control_source_v1_send_send(source, askedType.constData(), ends[1]);
                close(ends[1]);
                reading = ends[0];
            }
            break;
        }
        case Answer::AnotherInstead:
            announce(device, another);
            break;
        case Answer::Cancel:
            zwlr_data_control_source_v1_send_cancelled(source);
            break;
        case Answer::Silence:
            break;
        }
    }

    wl_display *m_display = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char chunk[65536];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, got);
    close(fd);
    return bytes;
}

} // namespace

class TestDataControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        m_compositor = std::make_unique<Compositor>(m_runtime.path());
        QVERIFY(!qgetenv("WAYLAND_DISPLAY").isEmpty());
    }
    void cleanupTestCase() { m_compositor.reset(); }

    void onlyItsOwnAnnouncementCounts_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("copied");
        QTest::newRow("announced") << Answer::Announce << true;
        QTest::newRow("another program's, then this one") << Answer::AnotherFirst << true;
        QTest::newRow("another program's in its place") << Answer::AnotherInstead << false;
        QTest::newRow("cancelled") << Answer::Cancel << false;
        QTest::newRow("nothing said") << Answer::Silence << false;
    }
    void onlyItsOwnAnnouncementCounts()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, copied);
        m_compositor->answer = answer;
        QCOMPARE(Platform::setClipboardText(QStringLiteral("field three")), copied);
        // The offer is the text's in the types programs ask for, and marked
        // as this copy alone.
        const QList<QByteArray> &offered = m_compositor->offered;
        QVERIFY(offered.contains("text/plain;charset=utf-8"));
        QVERIFY(offered.contains("UTF8_STRING"));
        QCOMPARE(std::count_if(offered.begin(), offered.end(),
                               [](const QByteArray &type) {
                                   return type.startsWith("application/x-jotbin-copy-");
                               }),
                 1);
        if (copied)
            QCOMPARE(readAll(m_compositor->reading.exchange(-1)), QByteArray("field three"));
    }

    // Each copy is marked anew: the mark of an earlier copy announced again
    // (another program offering it) is not this one's.
    void everyCopyHasItsOwnMark()
    {
        m_compositor->answer = Answer::Announce;
        QVERIFY(Platform::setClipboardText(QStringLiteral("one")));
        const QList<QByteArray> first = m_compositor->offered;
        QVERIFY(Platform::setClipboardText(QStringLiteral("two")));
        QVERIFY(first != m_compositor->offered);
        readAll(m_compositor->reading.exchange(-1));
    }

    // What a reader asks for is handed out whole, in its type, however much
    // it is and however slowly the reader takes it.
    void handsOutTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString memo = QString(u'€').repeated(3 << 20);
        QTest::newRow("UTF-8") << QByteArray("text/plain;charset=utf-8")
                               << QStringLiteral("caf\u00e9") << QByteArray("caf\xc3\xa9");
        QTest::newRow("X's UTF8_STRING") << QByteArray("UTF8_STRING") << QStringLiteral("caf\u00e9")
                                         << QByteArray("caf\xc3\xa9");
        QTest::newRow("X's Latin-1 STRING")
            << QByteArray("STRING") << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
        QTest::newRow("9 MiB, read slowly") << QByteArray("text/plain") << memo << memo.toUtf8();
    }
    void handsOutTheWholeText()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        m_compositor->answer = Answer::Announce;
        m_compositor->askedType = type;
        QVERIFY(Platform::setClipboardText(text));
        m_compositor->askedType = "text/plain;charset=utf-8";
        const int fd = m_compositor->reading.exchange(-1);
        QVERIFY(fd >= 0);
        if (bytes.size() > (1 << 20))
            QThread::msleep(300);
        QCOMPARE(readAll(fd), bytes);
    }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<Compositor> m_compositor;
};

QTEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
