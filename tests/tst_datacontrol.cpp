// A copy through the compositor's data-control protocol, against a small
// compositor of the test's own that answers a selection as a real one may:
// announces it, announces another program's first or instead, announces an
// earlier copy of ours, cancels it, or says nothing. A copy counts only when
// the compositor announced this very offer; what the offer then hands out
// is the field, whole, to each reader.

#include "platform/DataControl_linux.h"

#include "wlr-data-control-unstable-v1-server.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace {

// How the test's compositor answers set_selection.
enum class Answer { Announce, AnotherFirst, AnotherInstead, EarlierCopy, Cancel, Silence };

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
        socketName = socket ? socket : "";
        qputenv("WAYLAND_DISPLAY", socketName);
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

    QByteArray socketName;
    std::atomic<Answer> answer{Answer::Announce};
    // The reading ends of the pipes that the last source announced was asked
    // to fill, in the type asked for, by as many readers as asked for.
    std::vector<int> takeReading()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_reading, {});
    }
    void askFor(const QByteArray &type, int readers = 1)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_askedType = type;
        m_readers = readers;
    }
    // The types the last source offered.
    QList<QByteArray> offered()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_offered;
    }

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
        const std::lock_guard<std::mutex> lock(m_mutex);
        const QList<QByteArray> earlier = m_offered;
        m_offered = static_cast<Source *>(wl_resource_get_user_data(source))->types;
        const QList<QByteArray> another = {"text/plain;charset=utf-8", "text/plain"};
        switch (answer.load()) {
        case Answer::AnotherFirst:
            announce(device, another);
            [[fallthrough]];
        case Answer::Announce:
            announce(device, m_offered);
            for (int reader = 0; reader < m_readers; ++reader) {
                int ends[2];
                if (pipe2(ends, O_CLOEXEC) != 0)
                    break;
                zwlr_data_control_source_v1_send_send(source, m_askedType.constData(), ends[1]);
                close(ends[1]);
                m_reading.push_back(ends[0]);
            }
            break;
        case Answer::AnotherInstead:
            announce(device, another);
            break;
        case Answer::EarlierCopy:
            announce(device, earlier);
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
    std::mutex m_mutex;
    QList<QByteArray> m_offered;
    QByteArray m_askedType = "text/plain;charset=utf-8";
    int m_readers = 1;
    std::vector<int> m_reading;
};

// What a reader gets until the writer closes its end, or ten seconds pass.
QByteArray readAll(int fd)
{
    QByteArray bytes;
    char chunk[65536];
    pollfd readable = {fd, POLLIN, 0};
    while (poll(&readable, 1, 10000) > 0) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        bytes.append(chunk, got);
    }
    close(fd);
    return bytes;
}

void closeAll(const std::vector<int> &fds)
{
    for (int fd : fds)
        close(fd);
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
        QVERIFY(!m_compositor->socketName.isEmpty());
        m_control = Platform::DataControl::session();
        QVERIFY(m_control);
    }
    void cleanupTestCase() { m_compositor.reset(); }

    void onlyItsOwnAnnouncementCounts_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("copied");
        QTest::newRow("announced") << Answer::Announce << true;
        QTest::newRow("another program's, then this one") << Answer::AnotherFirst << true;
        QTest::newRow("another program's in its place") << Answer::AnotherInstead << false;
        QTest::newRow("an earlier copy of ours") << Answer::EarlierCopy << false;
        QTest::newRow("cancelled") << Answer::Cancel << false;
        QTest::newRow("nothing said") << Answer::Silence << false;
    }
    void onlyItsOwnAnnouncementCounts()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, copied);
        m_compositor->answer = answer;
        QCOMPARE(m_control->setClipboardText(QStringLiteral("field three")), copied);
        // The offer is the text's in the types programs ask for, and marked
        // as this copy alone.
        const QList<QByteArray> offered = m_compositor->offered();
        QVERIFY(offered.contains("text/plain;charset=utf-8"));
        QVERIFY(offered.contains("UTF8_STRING"));
        QCOMPARE(std::count_if(offered.begin(), offered.end(),
                               [](const QByteArray &type) {
                                   return type.startsWith("application/x-jotbin-copy-");
                               }),
                 1);
        const std::vector<int> reading = m_compositor->takeReading();
        if (copied) {
            QCOMPARE(reading.size(), size_t(1));
            QCOMPARE(readAll(reading.front()), QByteArray("field three"));
        }
        closeAll(reading);
    }

    // Each copy is marked anew: the mark of an earlier copy announced again
    // (another program offering it) is not this one's.
    void everyCopyHasItsOwnMark()
    {
        m_compositor->answer = Answer::Announce;
        QVERIFY(m_control->setClipboardText(QStringLiteral("one")));
        const QList<QByteArray> first = m_compositor->offered();
        QVERIFY(m_control->setClipboardText(QStringLiteral("two")));
        QVERIFY(first != m_compositor->offered());
        closeAll(m_compositor->takeReading());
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
        m_compositor->askFor(type);
        QVERIFY(m_control->setClipboardText(text));
        m_compositor->askFor("text/plain;charset=utf-8");
        const std::vector<int> reading = m_compositor->takeReading();
        QCOMPARE(reading.size(), size_t(1));
        // Past what a pipe holds: the rest waits for the reader.
        if (bytes.size() > (1 << 20))
            QThread::msleep(300);
        QCOMPARE(readAll(reading.front()), bytes);
    }

    // Two readers at once, the first gone with its pipe full: the second
    // still gets the whole text.
    void aReaderThatLeavesTakesNoOtherWithIt()
    {
        const QString text = QString(u'x').repeated(1 << 20);
        m_compositor->answer = Answer::Announce;
        m_compositor->askFor("text/plain;charset=utf-8", 2);
        QVERIFY(m_control->setClipboardText(text));
        m_compositor->askFor("text/plain;charset=utf-8");
        const std::vector<int> reading = m_compositor->takeReading();
        QCOMPARE(reading.size(), size_t(2));
        // Both pipes fill, then the first reader goes.
        QThread::msleep(200);
        close(reading[0]);
        QThread::msleep(200);
        QCOMPARE(readAll(reading[1]).size(), text.toUtf8().size());
    }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<Compositor> m_compositor;
    Platform::DataControl *m_control = nullptr;
};

QTEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
