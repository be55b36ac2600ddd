// Watches a window that is already up, from outside, for a while:
//   xprobe WINDOW PID MS
// sends _NET_WM_PING every 20 ms (one at a time; the client answers on its
// event loop) and counts the CPU time of the process meanwhile. Prints
//   pings=N pingmax=MS pingp50=MS cpu=MS
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <vector>

static double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU time of all its threads, in ms (schedstat is in nanoseconds).
static double cpuMs(long pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/schedstat", pid);
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    unsigned long long ns = 0;
    const int read = std::fscanf(file, "%llu", &ns);
    std::fclose(file);
    return read == 1 ? ns / 1e6 : -1;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: xprobe WINDOW PID MS\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const long pid = std::atol(argv[2]);
    const double duration = std::atof(argv[3]);
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    // The pong goes to the root window: only a client that selects its
    // structure events is handed it.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    std::vector<double> latencies;
    const double start = nowMs(), cpuStart = cpuMs(pid);
    double sent = -1, lastSent = -1e9, longest = 0;
    unsigned long stamp = 0;
    while (nowMs() - start < duration) {
        if (sent < 0 && nowMs() - lastSent >= 20) {
            XEvent event = {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = long(++stamp);
            event.xclient.data.l[2] = long(window);
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            sent = lastSent = nowMs();
        }
        if (sent >= 0)
            longest = std::max(longest, nowMs() - sent);
        pollfd wait = {ConnectionNumber(display), POLLIN, 0};
        if (!XPending(display))
            poll(&wait, 1, 1);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                Atom(event.xclient.data.l[0]) == ping &&
                (unsigned long)event.xclient.data.l[1] == stamp && sent >= 0) {
                latencies.push_back(nowMs() - sent);
                sent = -1;
            }
        }
    }
    const double cpu = cpuMs(pid) - cpuStart;
    std::sort(latencies.begin(), latencies.end());
    std::printf("pings=%zu pingmax=%.1f pingp50=%.2f cpu=%.1f\n", latencies.size(), longest,
                latencies.empty() ? -1.0 : latencies[latencies.size() / 2], cpu);
    return latencies.empty() ? 1 : 0;
}
