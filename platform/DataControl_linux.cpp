#include "platform/DataControl_linux.h"

#include "wlr-data-control-unstable-v1-client.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <list>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wayland-client.h>

namespace Platform {

namespace {

// The types X programs and Wayland programs ask text in, as the common
// clipboard tools offer them; all but STRING (ISO 8859-1) get UTF-8.
const char *const TextTypes[] = {
    "text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING", nullptr};

// The type that marks one copy as this program's, and whether an offer with
// these types is the copy marked so.
QByteArray markType(quint64 mark)
{
    return QByteArrayLiteral("application/x-jotbin-copy-") +
           QByteArray::number(mark, 16).rightJustified(16, '0');
}

bool isMarked(const QList<QByteArray> &offered, const QByteArray &mark)
{
    return !mark.isEmpty() && offered.contains(mark);
}

using Clock = std::chrono::steady_clock;

// How long the compositor is given to announce a copy, to connect and to
// tell what it offers; and how long a reader may take nothing before its
// pipe is closed.
constexpr auto Patience = std::chrono::milliseconds(1000);
// How much longer the main thread waits for the serving thread's verdict,
// which is the thread's alone to give, so that a copy said to have failed
// never becomes the clipboard after all.
constexpr auto VerdictGrace = std::chrono::milliseconds(1000);
// How long a compositor that did not answer in time is left alone before
// it is asked again: a copy falls back meanwhile.
constexpr auto RetryAfter = std::chrono::seconds(30);
constexpr auto StalledReader = std::chrono::seconds(10);
// Readers served at once; a program asking more than that at a time gets a
// closed pipe.
constexpr size_t MaxReaders = 32;

struct Offer
{
    QList<QByteArray> types;
};

struct Write
{
    int fd;
    QByteArray bytes;
    qsizetype done;
    Clock::time_point progress;
};

} // namespace

struct DataControl::State
{
    struct Source
    {
        State *state;
        zwlr_data_control_source_v1 *proxy;
        quint64 number;
        QByteArray mark;
        QByteArray utf8;
        QByteArray latin1;
        bool announced = false;
    };
    enum class Outcome { Waiting, Announced, Replaced, TimedOut };

    // The thread's own, apart from the start and the end.
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_callback *listed = nullptr;
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    zwlr_data_control_device_v1 *device = nullptr;
    zwlr_data_control_offer_v1 *selection = nullptr;
    std::list<Source> sources;
    std::vector<Write> writes;
    // The copy whose announcement is awaited, and until when.
    quint64 awaited = 0;
    Clock::time_point awaitedUntil;
    int wake[2] = {-1, -1};
    std::thread thread;

    // Shared with the main thread, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    bool unavailable = false;
    bool broken = false;
    bool stop = false;
    quint64 asked = 0;
    Outcome outcome = Outcome::Waiting;
    QByteArray pendingText;
    bool pending = false;
    quint64 abandoned = 0;

    void tell(const std::function<void()> &change)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        changed.notify_all();
    }
    void wakeUp()
    {
        const char byte = 1;
        // A full pipe already wakes the thread.
        [[maybe_unused]] const ssize_t written = ::write(wake[1], &byte, 1);
    }

    void dropOffer(zwlr_data_control_offer_v1 *offer)
    {
        if (!offer)
            return;
        delete static_cast<Offer *>(zwlr_data_control_offer_v1_get_user_data(offer));
        zwlr_data_control_offer_v1_destroy(offer);
    }

    void announced(zwlr_data_control_offer_v1 *offer)
    {
        dropOffer(selection);
        selection = offer;
        if (!offer)
            return;
        const QList<QByteArray> &types =
            static_cast<Offer *>(zwlr_data_control_offer_v1_get_user_data(offer))->types;
        for (Source &source : sources) {
            if (source.announced || !isMarked(types, source.mark))
                continue;
            source.announced = true;
            if (source.number == awaited)
                awaited = 0;
            tell([this, &source] {
                if (source.number == asked)
                    outcome = Outcome::Announced;
            });
        }
    }

    void send(Source &source, const char *type, int fd)
    {
        QByteArray bytes;
        if (std::strcmp(type, "STRING") == 0) {
            if (source.latin1.isNull())
                source.latin1 = QString::fromUtf8(source.utf8).toLatin1();
            bytes = source.latin1;
        } else if (source.mark != type) {
            bytes = source.utf8;
        }
        if (writes.size() >= MaxReaders || bytes.isEmpty() ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
            ::close(fd);
            return;
        }
        writes.push_back({fd, bytes, 0, Clock::now()});
    }

    void cancelled(Source &source)
    {
        if (source.number == awaited)
            awaited = 0;
        tell([this, &source] {
            if (source.number == asked && !source.announced)
                outcome = Outcome::Replaced;
        });
        drop(source);
    }
    void drop(Source &source)
    {
        zwlr_data_control_source_v1_destroy(source.proxy);
        sources.remove_if([&source](const Source &each) { return &each == &source; });
    }

    void copy(quint64 number, const QByteArray &text)
    {
        static const zwlr_data_control_source_v1_listener listener = {
            [](void *data, zwlr_data_control_source_v1 *, const char *type, int32_t fd) {
                auto *source = static_cast<Source *>(data);
                source->state->send(*source, type, fd);
            },
            [](void *data, zwlr_data_control_source_v1 *) {
                auto *source = static_cast<Source *>(data);
                source->state->cancelled(*source);
            },
        };
        auto *proxy = zwlr_data_control_manager_v1_create_data_source(manager);
        sources.push_back(
            {this, proxy, number, markType(QRandomGenerator::system()->generate64()), text, {}});
        Source &source = sources.back();
        zwlr_data_control_source_v1_add_listener(proxy, &listener, &source);
        for (const char *const *type = TextTypes; *type; ++type)
            zwlr_data_control_source_v1_offer(proxy, *type);
        zwlr_data_control_source_v1_offer(proxy, source.mark.constData());
        zwlr_data_control_device_v1_set_selection(device, proxy);
        awaited = number;
        awaitedUntil = Clock::now() + Patience;
    }

    // No announcement in time: the copy failed, and its offer goes, so
    // that a late announcement cannot make it the clipboard after all.
    void awaitExpired()
    {
        if (!awaited || Clock::now() < awaitedUntil)
            return;
        const quint64 number = std::exchange(awaited, 0);
        tell([this, number] {
            if (number == asked && outcome == Outcome::Waiting)
                outcome = Outcome::TimedOut;
        });
        abandon(number);
    }

    // A copy given up: it must not become the clipboard after it was said
    // to have failed.
    void abandon(quint64 number)
    {
        for (Source &source : sources) {
            if (source.number == number && !source.announced) {
                drop(source);
                return;
            }
        }
    }

    void listGlobals()
    {
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
                auto *state = static_cast<State *>(data);
                // Version 1 of each is all a copy needs (version 2 adds the
                // primary selection, which stays the user's).
                if (!state->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
                    state->seat = static_cast<wl_seat *>(
                        wl_registry_bind(registry, name, &wl_seat_interface, 1));
                else if (!state->manager &&
                         std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
                    state->manager = static_cast<zwlr_data_control_manager_v1 *>(wl_registry_bind(
                        registry, name, &zwlr_data_control_manager_v1_interface, 1));
            },
            [](void *, wl_registry *, uint32_t) {},
        };
        static const wl_callback_listener done = {[](void *data, wl_callback *, uint32_t) {
            static_cast<State *>(data)->listedAll();
        }};
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &listener, this);
        listed = wl_display_sync(display);
        wl_callback_add_listener(listed, &done, this);
    }

    void listedAll()
    {
        static const zwlr_data_control_device_v1_listener listener = {
            [](void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer) {
                static const zwlr_data_control_offer_v1_listener types = {
                    [](void *data, zwlr_data_control_offer_v1 *, const char *type) {
                        static_cast<Offer *>(data)->types << type;
                    },
                };
                zwlr_data_control_offer_v1_add_listener(offer, &types, new Offer);
            },
            [](void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer) {
                static_cast<State *>(data)->announced(offer);
            },
            [](void *data, zwlr_data_control_device_v1 *) {
                auto *state = static_cast<State *>(data);
                state->tell([state] { state->broken = true; });
            },
            [](void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer) {
                static_cast<State *>(data)->dropOffer(offer);
            },
        };
        wl_callback_destroy(listed);
        listed = nullptr;
        if (!manager || !seat) {
            tell([this] { unavailable = true; });
            return;
        }
        device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
        zwlr_data_control_device_v1_add_listener(device, &listener, this);
        tell([this] { ready = true; });
    }

    // Hands out what the readers polled (the first `count` of them, each at
    // its place in polled after the display and the wake pipe) can take
    // now; drops those that went or stalled. Readers added while events
    // were dispatched wait for the next round.
    void serveReaders(const std::vector<pollfd> &polled, size_t count)
    {
        const Clock::time_point now = Clock::now();
        std::vector<bool> finished(writes.size(), false);
        for (size_t i = 0; i < count; ++i) {
            Write &write = writes[i];
            const short events = polled[i + 2].revents;
            if (events & POLLOUT) {
                const ssize_t written = ::write(write.fd, write.bytes.constData() + write.done,
                                                size_t(write.bytes.size() - write.done));
                if (written > 0) {
                    write.done += written;
                    write.progress = now;
                }
                finished[i] = write.done == write.bytes.size() ||
                              (written < 0 && errno != EAGAIN && errno != EINTR);
            } else if (events & (POLLERR | POLLHUP | POLLNVAL)) {
                finished[i] = true;
            }
            finished[i] = finished[i] || now - write.progress > StalledReader;
        }
        size_t kept = 0;
        for (size_t i = 0; i < writes.size(); ++i) {
            if (finished[i])
                ::close(writes[i].fd);
            else
                writes[kept++] = std::move(writes[i]);
        }
        writes.resize(kept);
    }

    void run()
    {
        // A reader that closed its end makes a write fail with EPIPE: no
        // signal for it in this thread, which would end the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        display = wl_display_connect(nullptr);
        if (!display) {
            tell([this] { unavailable = true; });
            return;
        }
        listGlobals();
        for (;;) {
            bool failed = false;
            while (wl_display_prepare_read(display) != 0) {
                if (wl_display_dispatch_pending(display) < 0) {
                    failed = true;
                    break;
                }
            }
            if (failed)
                break;
            // Requests the socket did not take yet go once it takes more.
            const bool unsent = wl_display_flush(display) < 0 && errno == EAGAIN;
            std::vector<pollfd> polled = {
                {wl_display_get_fd(display), short(POLLIN | (unsent ? POLLOUT : 0)), 0},
                {wake[0], POLLIN, 0}};
            for (const Write &write : writes)
                polled.push_back({write.fd, POLLOUT, 0});
            const size_t readers = writes.size();
            int timeout = readers ? 1000 : -1;
            if (awaited) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      awaitedUntil - Clock::now())
                                      .count();
                timeout = int(std::clamp<long long>(left, 0, timeout < 0 ? left : timeout));
            }
            if (::poll(polled.data(), nfds_t(polled.size()), timeout) < 0 && errno != EINTR) {
                wl_display_cancel_read(display);
                break;
            }
            if (polled[0].revents & POLLIN) {
                if (wl_display_read_events(display) < 0)
                    break;
            } else {
                wl_display_cancel_read(display);
                if (polled[0].revents & (POLLERR | POLLHUP))
                    break;
            }
            if (wl_display_dispatch_pending(display) < 0)
                break;
            awaitExpired();
            serveReaders(polled, readers);
            // Swallowed: a SIGPIPE that a write left pending.
            const timespec now = {0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &now) > 0) {
            }

            char drained[64];
            while (::read(wake[0], drained, sizeof drained) > 0) {
            }
            quint64 number = 0, given = 0;
            QByteArray text;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stop)
                    break;
                if (pending) {
                    number = asked;
                    text = std::move(pendingText);
                    pending = false;
                }
                given = std::exchange(abandoned, 0);
            }
            if (given)
                abandon(given);
            if (number && device)
                copy(number, text);
            bool unlisted;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                unlisted = unavailable || broken;
            }
            if (unlisted)
                break;
        }
        tell([this] {
            if (!unavailable)
                broken = true;
        });
        close();
    }

    void close()
    {
        for (const Write &write : writes)
            ::close(write.fd);
        writes.clear();
        while (!sources.empty())
            drop(sources.front());
        dropOffer(selection);
        if (listed)
            wl_callback_destroy(listed);
        if (device)
            zwlr_data_control_device_v1_destroy(device);
        if (manager)
            zwlr_data_control_manager_v1_destroy(manager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        wl_display_flush(display);
        wl_display_disconnect(display);
        display = nullptr;
    }
};

DataControl::DataControl() : d(new State) {}

DataControl::~DataControl()
{
    if (d->thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->stop = true;
        }
        d->wakeUp();
        d->thread.join();
    }
    for (int fd : d->wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool DataControl::connect()
{
    if (::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    d->thread = std::thread([state = d.get()] { state->run(); });
    std::unique_lock<std::mutex> lock(d->mutex);
    d->changed.wait_for(lock, Patience, [this] { return d->ready || d->unavailable || d->broken; });
    return d->ready && !d->broken;
}

DataControl *DataControl::session()
{
    static std::unique_ptr<DataControl> current;
    // Once a compositor said it offers no data-control, it is not asked
    // again in this run; one that did not answer in time, not for a while.
    static bool offered = true;
    static Clock::time_point retry;
    if (current) {
        bool broken;
        {
            const std::lock_guard<std::mutex> lock(current->d->mutex);
            broken = current->d->broken;
        }
        if (!broken)
            return current.get();
        current.reset();
    }
    // Only where the session names a Wayland display: libwayland's own
    // default would find a compositor of another session.
    if (!offered || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || Clock::now() < retry)
        return nullptr;
    std::unique_ptr<DataControl> made(new DataControl);
    if (!made->connect()) {
        const std::lock_guard<std::mutex> lock(made->d->mutex);
        offered = !made->d->unavailable;
        retry = Clock::now() + RetryAfter;
        return nullptr;
    }
    current = std::move(made);
    return current.get();
}

bool DataControl::setClipboardText(const QString &text)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->broken)
        return false;
    const quint64 number = ++d->asked;
    d->pendingText = text.toUtf8();
    d->pending = true;
    d->outcome = State::Outcome::Waiting;
    d->wakeUp();
    const bool settled = d->changed.wait_for(lock, Patience + VerdictGrace, [this] {
        return d->outcome != State::Outcome::Waiting || d->broken;
    });
    if (d->outcome == State::Outcome::Announced)
        return true;
    if (!settled) {
        d->abandoned = number;
        d->wakeUp();
    }
    return false;
}

} // namespace Platform
