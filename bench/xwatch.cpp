// Starts a program and watches it from outside, in the X session of DISPLAY:
//   xwatch -w REGEX [-s QUIET_MS] [-T TIMEOUT_MS] [-a MIN_AREA] [-p PING_MS] [-i IDLE_MS]
//          [-r] -- CMD...
// Prints one line of name=value, in milliseconds since the start and kB:
//   paint    first pixels drawn (XDamage) in a new top-level window whose name
//            matches REGEX, once it is mapped (tray icons, smaller than 64
//            pixels, are left out)
//   settle   last drawing of at least MIN_AREA pixels in it before QUIET_MS of
//            quiet: the window has stopped changing (a blinking cursor is
//            smaller than MIN_AREA)
//   cpu      CPU time of its threads at settle (of those still running)
//   hwm rss pss  peak and current resident memory, proportional share, at settle
//   pings pingmax slow  _NET_WM_PING round trips to the window every PING_MS
//            from its map to settle (the client answers on its event loop):
//            how many, the longest (one still unanswered at settle counts as
//            long as it has waited), how many took over 100 ms
//   idlecpu idlewake  with -i: after settle the window is closed as by its
//            close button, and for IDLE_MS the CPU time and the context
//            switches (wake-ups) of all its threads are counted; hidden
//            tells whether the window went away when closed
// Then the program is ended (SIGTERM, SIGKILL after 3 s).
// With -r, CMD is a request to a program already running, whose window it
// brings back: the windows already there are watched too, the watch goes on
// after CMD ends, and cpu and memory are not read (they are -1).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxWindows = 4096 };

static struct
{
    Window window;
    int mapped;
    int matched;
} windows[MaxWindows];
static int windowCount;
static Display *display;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Windows can go away between an event and our question about them.
static int ignoreErrors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static int findWindow(Window w)
{
    for (int i = 0; i < windowCount; i++)
        if (windows[i].window == w)
            return i;
    return -1;
}

static int nameMatches(Window w, regex_t *re)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int matches = 0;
    if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        matches = regexec(re, (char *)data, 0, NULL, 0) == 0;
        XFree(data);
        return matches;
    }
    char *name = NULL;
    if (XFetchName(display, w, &name) && name) {
        matches = regexec(re, name, 0, NULL, 0) == 0;
        XFree(name);
    }
    return matches;
}

struct ThreadCounts
{
    long tid;
    double cpuMs;
    long switches;
};
enum { MaxThreads = 1024 };

// CPU milliseconds and context switches of each of the process's threads.
static int readThreads(pid_t pid, ThreadCounts *threads)
{
    char path[384], line[256];
    int count = 0;
    snprintf(path, sizeof path, "/proc/%d/task", pid);
    DIR *dir = opendir(path);
    if (!dir)
        return 0;
    struct dirent *entry;
    while ((entry = readdir(dir)) && count < MaxThreads) {
        if (entry->d_name[0] == '.')
            continue;
        ThreadCounts &t = threads[count++];
        t.tid = atol(entry->d_name);
        t.cpuMs = 0;
        t.switches = 0;
        snprintf(path, sizeof path, "/proc/%d/task/%s/schedstat", pid, entry->d_name);
        FILE *f = fopen(path, "r");
        unsigned long long runNs = 0;
        if (f) {
            if (fscanf(f, "%llu", &runNs) != 1)
                runNs = 0;
            fclose(f);
        }
        t.cpuMs = runNs / 1e6;
        snprintf(path, sizeof path, "/proc/%d/task/%s/status", pid, entry->d_name);
        f = fopen(path, "r");
        if (f) {
            while (fgets(line, sizeof line, f))
                if (strstr(line, "ctxt_switches:"))
                    t.switches += atol(strchr(line, ':') + 1);
            fclose(f);
        }
    }
    closedir(dir);
    return count;
}

// What the threads did between two readings. A thread that ended in between
// (an idle pool thread expiring, say) takes its counts with it, and a new one
// counts from its start.
static void sinceThen(const ThreadCounts *before, int beforeCount, const ThreadCounts *after,
                      int afterCount, double *cpuMs, long *switches)
{
    *cpuMs = 0;
    *switches = 0;
    for (int i = 0; i < afterCount; i++) {
        double cpu = after[i].cpuMs;
        long count = after[i].switches;
        for (int j = 0; j < beforeCount; j++)
            if (before[j].tid == after[i].tid) {
                cpu -= before[j].cpuMs;
                count -= before[j].switches;
            }
        *cpuMs += cpu;
        *switches += count;
    }
}

static long fieldKb(const char *file, const char *key)
{
    char line[256];
    long value = -1;
    FILE *f = fopen(file, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, strlen(key))) {
            value = atol(line + strlen(key));
            break;
        }
    fclose(f);
    return value;
}

static void sendProtocol(Window w, const char *protocol, long stamp)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, protocol, False);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = (long)w;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
}

int main(int argc, char **argv)
{
    const char *pattern = NULL;
    double quiet = 500, timeout = 30000, pingEvery = 0, idle = 0;
    int minArea = 400;
    bool request = false;
    int i = 1;
    for (; i < argc; i++) {
        if (!strcmp(argv[i], "--")) {
            i++;
            break;
        }
        if (!strcmp(argv[i], "-r")) {
            request = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (!strcmp(argv[i], "-w"))
            pattern = argv[++i];
        else if (!strcmp(argv[i], "-s"))
            quiet = atof(argv[++i]);
        else if (!strcmp(argv[i], "-T"))
            timeout = atof(argv[++i]);
        else if (!strcmp(argv[i], "-a"))
            minArea = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-p"))
            pingEvery = atof(argv[++i]);
        else if (!strcmp(argv[i], "-i"))
            idle = atof(argv[++i]);
    }
    regex_t re;
    if (i >= argc || !pattern || regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB)) {
        fprintf(stderr, "usage: xwatch -w REGEX [-s QUIET_MS] [-T TIMEOUT_MS] [-a MIN_AREA] "
                        "[-p PING_MS] [-i IDLE_MS] [-r] -- CMD...\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display)
        return 3;
    XSetErrorHandler(ignoreErrors);
    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 3;
    }
    Window root = DefaultRootWindow(display);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // Pongs come back to the root window, sent with the substructure masks;
    // the X server hands them only to a client that also selects the root's
    // own structure events, so without that no pong is ever seen.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    if (request) {
        // The hidden windows of the running program: unmapped children of
        // the root, mapped again by the request.
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned c = 0; c < count && windowCount < MaxWindows; c++) {
                int k = windowCount++;
                windows[k].window = children[c];
                windows[k].mapped = windows[k].matched = 0;
                XSelectInput(display, children[c], StructureNotifyMask | PropertyChangeMask);
                XDamageCreate(display, children[c], XDamageReportRawRectangles);
            }
            XFree(children);
        }
    }
    XSync(display, False);

    const double start = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    double paint = -1, settle = -1, last = start, pingSent = -1, pingMax = 0;
    int pings = 0, slow = 0, exited = 0, status = 0;
    long stamp = 0;
    Window target = 0;
    const int fd = ConnectionNumber(display);
    for (;;) {
        double t = nowMs();
        if (paint >= 0 && t - last >= quiet)
            break;
        if (t - start > timeout || (exited && !request))
            break;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = 1;
            if (!request)
                break;
        }
        if (target && pingEvery > 0 && pingSent < 0) {
            static double lastPing = -1e9;
            if (t - lastPing >= pingEvery) {
                sendProtocol(target, "_NET_WM_PING", ++stamp);
                pingSent = lastPing = nowMs();
            }
        }
        if (!XPending(display)) {
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, pingEvery > 0 && pingEvery < 10 ? (int)pingEvery : 10);
            if (!XPending(display))
                continue;
        }
        XEvent ev;
        XNextEvent(display, &ev);
        t = nowMs();
        Window mapped = 0;
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
            Window w = ev.xcreatewindow.window;
            if (windowCount < MaxWindows && findWindow(w) < 0) {
                int k = windowCount++;
                windows[k].window = w;
                windows[k].mapped = windows[k].matched = 0;
                XSelectInput(display, w, StructureNotifyMask | PropertyChangeMask);
                XDamageCreate(display, w, XDamageReportRawRectangles);
                XWindowAttributes a;
                if (XGetWindowAttributes(display, w, &a) && a.map_state != IsUnmapped)
                    mapped = w;
            }
        } else if (ev.type == MapNotify) {
            mapped = ev.xmap.window;
        } else if (ev.type == PropertyNotify) {
            int k = findWindow(ev.xproperty.window);
            if (k >= 0 && windows[k].mapped && !windows[k].matched &&
                nameMatches(windows[k].window, &re)) {
                windows[k].matched = 1;
                if (!target)
                    target = windows[k].window;
            }
        } else if (ev.type == ClientMessage && ev.xclient.message_type == protocols &&
                   Atom(ev.xclient.data.l[0]) == ping && ev.xclient.data.l[1] == stamp &&
                   pingSent >= 0) {
            const double latency = t - pingSent;
            pings++;
            slow += latency > 100;
            if (latency > pingMax)
                pingMax = latency;
            pingSent = -1;
        } else if (ev.type == damageEvent + XDamageNotify) {
            XDamageNotifyEvent *d = (XDamageNotifyEvent *)&ev;
            int k = findWindow(d->drawable);
            if (k >= 0 && windows[k].matched) {
                if (paint < 0)
                    paint = t - start;
                if (d->area.width * d->area.height >= minArea) {
                    settle = t - start;
                    last = t;
                }
            }
        }
        if (mapped) {
            int k = findWindow(mapped);
            XWindowAttributes a;
            // Tray icons are windows of their own too, small ones.
            if (k >= 0 && XGetWindowAttributes(display, mapped, &a) && a.width >= 64 &&
                a.height >= 64) {
                windows[k].mapped = 1;
                if (!windows[k].matched && nameMatches(mapped, &re)) {
                    windows[k].matched = 1;
                    if (!target)
                        target = mapped;
                }
            }
        }
    }
    if (pingSent >= 0 && nowMs() - pingSent > pingMax)
        pingMax = nowMs() - pingSent;

    double cpu = -1, idleCpu = -1;
    long hwm = -1, rss = -1, pss = -1, switches = 0, idleWake = -1;
    int hidden = 0;
    if (!exited) {
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/status", pid);
        hwm = fieldKb(path, "VmHWM:");
        rss = fieldKb(path, "VmRSS:");
        snprintf(path, sizeof path, "/proc/%d/smaps_rollup", pid);
        pss = fieldKb(path, "Pss:");
        static ThreadCounts before[MaxThreads], after[MaxThreads];
        sinceThen(nullptr, 0, before, readThreads(pid, before), &cpu, &switches);
        if (idle > 0 && target) {
            sendProtocol(target, "WM_DELETE_WINDOW", CurrentTime);
            usleep(1000 * 1000);
            XWindowAttributes a;
            hidden = !XGetWindowAttributes(display, target, &a) || a.map_state == IsUnmapped;
            const int beforeCount = readThreads(pid, before);
            usleep(useconds_t(idle * 1000));
            const int afterCount = readThreads(pid, after);
            if (waitpid(pid, &status, WNOHANG) == pid)
                exited = 1;
            else
                sinceThen(before, beforeCount, after, afterCount, &idleCpu, &idleWake);
        }
    }
    printf("paint=%.1f settle=%.1f cpu=%.1f hwm=%ld rss=%ld pss=%ld pings=%d pingmax=%.1f "
           "slow=%d idlecpu=%.2f idlewake=%ld hidden=%d exited=%d\n",
           paint, settle, cpu, hwm, rss, pss, pings, pingMax, slow, idleCpu, idleWake, hidden,
           exited);
    fflush(stdout);
    if (!exited) {
        kill(pid, SIGTERM);
        for (int k = 0; k < 300 && !exited; k++) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                exited = 1;
            else
                usleep(10000);
        }
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    return 0;
}
