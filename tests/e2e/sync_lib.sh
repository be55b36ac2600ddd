# shellcheck shell=bash
# Two Syncthing instances on this machine, "a" and "b", that keep one folder
# in step, as two machines with a sync engine between them would; source it,
# then:
#   sync_start WORK DIR_A DIR_B    start both, sharing DIR_A (a) with DIR_B (b)
#   sync_wait [SECONDS]            return once both sides hold the same files
#   sync_conflict FILE A_TEXT B_TEXT
#                                  make the two sides write the file at once
#   sync_pause / sync_resume       take a off the line, and put it back
#   sync_stop                      end both instances
# Everything stays on 127.0.0.1: no discovery, relays, NAT, reporting or
# upgrades, so it runs without a network and never calls home. Call
# sync_start in the script's own shell, not in $(...), so that sync_stop can
# end the processes it started. Their logs are WORK/st-a.log and WORK/st-b.log.

sync_pid_a='' sync_pid_b=''
sync_work='' sync_dir_a='' sync_dir_b=''
sync_url_a='' sync_url_b='' sync_id_a='' sync_id_b='' sync_key=''
sync_folder=shared

# Talks to the two instances' REST interfaces and edits their configuration;
# one program does all of it, so a poll costs one process and not a dozen.
# The instances are told by the SYNC_* variables set for each call.
_sync_py='
import json, os, sys, time, urllib.error, urllib.request
import xml.etree.ElementTree as ET

def setting(name):
    return os.environ["SYNC_" + name]

# While waiting, no request may outlast the time left.
deadline = None

def call(side, method, path, body=None, timeout=10):
    if deadline is not None:
        timeout = max(0.5, min(timeout, deadline - time.monotonic()))
    request = urllib.request.Request(
        setting("URL_" + side) + path, method=method, data=body and body.encode(),
        headers={"X-API-Key": setting("KEY"), "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=timeout) as answer:
        body = answer.read()
    return json.loads(body) if body.strip() else None

def peer(side):
    return "B" if side == "A" else "A"

def view(side):
    """What one side knows of the folder and of the other side."""
    folder = setting("FOLDER")
    other = setting("ID_" + peer(side))
    status = call(side, "GET", "/rest/db/status?folder=" + folder)
    completion = call(side, "GET", "/rest/db/completion?folder=%s&device=%s" % (folder, other))
    connection = call(side, "GET", "/rest/system/connections")["connections"].get(other, {})
    return {
        "connected": connection.get("connected", False),
        "state": status["state"],
        "need": status["needTotalItems"] + status["needBytes"],
        "pullErrors": status.get("pullErrors", 0),
        "global": [status[k] for k in ("globalFiles", "globalDirectories", "globalDeleted", "globalBytes")],
        "peerCompletion": completion["completion"],
        "peerNeed": completion["needItems"] + completion["needDeletes"] + completion["needBytes"],
    }

def synced():
    a, b = view("A"), view("B")
    good = all(v["connected"] and v["state"] == "idle" and v["need"] == 0
               and v["pullErrors"] == 0 and v["peerCompletion"] == 100 and v["peerNeed"] == 0
               for v in (a, b)) and a["global"] == b["global"]
    return good, {"a": a, "b": b}

def a_paused():
    # A paused folder tells no state at all.
    state = call("A", "GET", "/rest/db/status?folder=" + setting("FOLDER"))["state"]
    return state in ("", "paused"), {"a": state}

def b_listening():
    listeners = call("B", "GET", "/rest/system/status")["connectionServiceStatus"]
    return any(not v.get("error") and v.get("lanAddresses") for v in listeners.values()), listeners

def wait(condition, seconds):
    """Polls the condition until it holds or the time is up; tells the last
    thing seen when it never held."""
    global deadline
    check = {"synced": synced, "a_paused": a_paused, "b_listening": b_listening}[condition]
    deadline = time.monotonic() + float(seconds)
    last = None
    while True:
        try:
            good, last = check()
            if good:
                return 0
        except (OSError, KeyError, ValueError) as error:
            last = "%s: %s" % (type(error).__name__, error)
        if time.monotonic() > deadline:
            print("not %s after %ss; last seen: %s" % (condition, seconds, json.dumps(last)), file=sys.stderr)
            return 1
        time.sleep(0.1)

def send(side, method, path, seconds, body=None):
    try:
        call(side, method, path, body, timeout=float(seconds))
    except urllib.error.HTTPError as error:
        print("%s %s: %s %s" % (side.lower(), path, error.code, error.read().decode(errors="replace").strip()),
              file=sys.stderr)
        return 1
    except OSError as error:
        print("%s %s: %s" % (side.lower(), path, error), file=sys.stderr)
        return 1
    return 0

def configure(config, name, gui_port, listen_port, key, peer_config, peer_name, peer_address, folder, path):
    """Turns a freshly generated configuration into a loopback-only one that
    knows the peer and shares the folder with it. New folder and device
    entries start as copies of the defaults that the configuration carries,
    so every setting not named here keeps the value Syncthing would give it."""
    tree = ET.parse(config)
    root = tree.getroot()
    me = root.find("device").get("id")
    other = ET.parse(peer_config).getroot().find("device").get("id")
    root.find("device").set("name", name)

    gui = root.find("gui")
    gui.find("address").text = "127.0.0.1:" + gui_port
    gui.find("apikey").text = key

    options = root.find("options")
    for address in options.findall("listenAddress"):
        options.remove(address)
    ET.SubElement(options, "listenAddress").text = "tcp://127.0.0.1:" + listen_port
    for option, value in {
        "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
        "relaysEnabled": "false", "natEnabled": "false", "announceLANAddresses": "false",
        "startBrowser": "false", "urAccepted": "-1", "urSeen": "3",
        "crashReportingEnabled": "false", "autoUpgradeIntervalH": "0",
        "restartOnWakeup": "false", "setLowPriority": "false",
        # Short, so that a dropped connection comes back in seconds, not a
        # minute.
        "reconnectionIntervalS": "1",
        # A nearly full temporary disk must not stop the sync.
        "minHomeDiskFree": "0",
    }.items():
        element = options.find(option)
        if element is None:
            element = ET.SubElement(options, option)
        element.text = value

    defaults = root.find("defaults")
    device = ET.fromstring(ET.tostring(defaults.find("device")))
    device.set("id", other)
    device.set("name", peer_name)
    device.find("address").text = peer_address
    root.insert(list(root).index(root.find("gui")), device)

    shared = ET.fromstring(ET.tostring(defaults.find("folder")))
    shared.attrib.update({
        "id": folder, "label": folder, "path": path, "type": "sendreceive",
        "fsWatcherEnabled": "true", "fsWatcherDelayS": "1", "rescanIntervalS": "5",
    })
    for member in shared.findall("device"):
        shared.remove(member)
    for index, device_id in enumerate((me, other)):
        member = ET.Element("device", {"id": device_id, "introducedBy": ""})
        ET.SubElement(member, "encryptionPassword")
        shared.insert(index + 1, member)
    shared.find("minDiskFree").text = "0"
    root.insert(list(root).index(root.find("device")), shared)

    tree.write(config)
    print(me)
    return 0

def free_ports(count):
    import socket
    sockets = [socket.socket() for _ in range(int(count))]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    print(" ".join(str(s.getsockname()[1]) for s in sockets))
    return 0

command, arguments = sys.argv[1], sys.argv[2:]
sys.exit({"wait": wait, "send": send, "configure": configure, "free_ports": free_ports}[command](*arguments))
'

_sync_py() {
    SYNC_URL_A=$sync_url_a SYNC_URL_B=$sync_url_b SYNC_KEY=$sync_key \
        SYNC_ID_A=$sync_id_a SYNC_ID_B=$sync_id_b SYNC_FOLDER=$sync_folder \
        python3 -c "$_sync_py" "$@"
}

# Tells what went wrong, with the end of both logs, and fails.
_sync_fail() {
    echo "sync: $*" >&2
    local side
    for side in a b; do
        if [[ -f $sync_work/st-$side.log ]]; then
            echo "--- end of st-$side.log" >&2
            tail -n 25 "$sync_work/st-$side.log" >&2
        fi
    done
    return 1
}

# Usage: sync_start WORK DIR_A DIR_B
sync_start() {
    sync_work=$1 sync_dir_a=$2 sync_dir_b=$3
    sync_url_a='' sync_url_b='' sync_id_a='' sync_id_b=''
    sync_key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    local ports side
    read -ra ports <<<"$(_sync_py free_ports 4)"
    mkdir -p "$sync_work" "$sync_dir_a" "$sync_dir_b"
    # Whole paths, for Syncthing and for a caller that changes directory.
    sync_work=$(realpath "$sync_work") sync_dir_a=$(realpath "$sync_dir_a") sync_dir_b=$(realpath "$sync_dir_b")
    # Syncthing refuses a folder without its marker, taking it for a disk
    # that is not mounted.
    mkdir -p "$sync_dir_a/.stfolder" "$sync_dir_b/.stfolder"
    # Each instance gets its own home as HOME too: Syncthing will not start
    # without one, and then nothing of it lands in the caller's.
    for side in a b; do
        rm -rf "$sync_work/st-$side"
        HOME=$sync_work/st-$side STNODEFAULTFOLDER=1 syncthing generate --home="$sync_work/st-$side" --no-default-folder \
            >"$sync_work/st-$side.log" 2>&1 || { _sync_fail "no keys for $side"; return 1; }
    done
    # Only a dials, and b, which has no way to find a's address, waits for
    # it: when both dial at once, each can hold up the other's handshake
    # until it times out, twenty seconds later. b starts first, as a waits
    # five seconds to dial again when its first try finds nobody listening.
    if ! sync_id_a=$(_sync_py configure "$sync_work/st-a/config.xml" a "${ports[0]}" "${ports[1]}" "$sync_key" \
        "$sync_work/st-b/config.xml" b "tcp://127.0.0.1:${ports[3]}" "$sync_folder" "$sync_dir_a") ||
        ! sync_id_b=$(_sync_py configure "$sync_work/st-b/config.xml" b "${ports[2]}" "${ports[3]}" "$sync_key" \
            "$sync_work/st-a/config.xml" a dynamic "$sync_folder" "$sync_dir_b"); then
        _sync_fail "the configuration could not be written"
        return 1
    fi
    sync_url_a=http://127.0.0.1:${ports[0]} sync_url_b=http://127.0.0.1:${ports[2]}

    _sync_serve b
    if ! _sync_py wait b_listening 30; then
        _sync_fail "b does not listen"
        sync_stop
        return 1
    fi
    _sync_serve a
    if ! _sync_py wait synced 60; then
        _sync_fail "the two instances did not come up in step"
        sync_stop
        return 1
    fi
}

# Starts one instance in the background, its process number in sync_pid_a or
# sync_pid_b. Syncthing runs itself as a child of a monitor process, which
# would stay behind as an orphan if the monitor were killed; STMONITORED says
# it is the child already, so the process started here is the one that
# syncs. The standard hash saves the second that picking the fastest takes.
_sync_serve() {
    local side=$1
    HOME=$sync_work/st-$side STNOUPGRADE=1 STNODEFAULTFOLDER=1 STMONITORED=1 STHASHING=standard \
        syncthing serve --home="$sync_work/st-$side" --no-browser --no-restart --no-upgrade \
        >>"$sync_work/st-$side.log" 2>&1 &
    printf -v "sync_pid_$side" %s $!
}

# Has both sides scan the folder now, and returns once they have, or fails
# after the seconds given.
_sync_rescan() {
    local seconds=${1:-30}
    if ! _sync_py send A POST "/rest/db/scan?folder=$sync_folder" "$seconds" ||
        ! _sync_py send B POST "/rest/db/scan?folder=$sync_folder" "$seconds"; then
        _sync_fail "a rescan failed"
        return 1
    fi
}

# Rescans both sides (so a change just written counts, not only once the
# watcher has seen it), then waits until both are idle, need nothing, each
# knows the other has everything, and they agree on the folder's content.
# Usage: sync_wait [SECONDS], 30 when not given.
sync_wait() {
    local seconds=${1:-30}
    _sync_rescan "$seconds" || return 1
    _sync_py wait synced "$seconds" || { _sync_fail "the sides are not in step after ${seconds}s"; return 1; }
}

# Takes a off the line, as a machine that is switched off: its folder neither
# scans nor swaps changes with b until sync_resume, and what changed on
# either side meanwhile meets then. Pausing the folder and not the device
# keeps the connection, which Syncthing can take seconds to dial again.
sync_pause() {
    _sync_py send A PATCH "/rest/config/folders/$sync_folder" 30 '{"paused": true}' ||
        { _sync_fail "pause refused"; return 1; }
    _sync_py wait a_paused 30 || { _sync_fail "the folder on a does not pause"; return 1; }
}

# Puts a back on the line; it scans its folder first, then the two swap
# changes, and sync_wait tells when they have caught up.
sync_resume() {
    _sync_py send A PATCH "/rest/config/folders/$sync_folder" 30 '{"paused": false}' ||
        { _sync_fail "resume refused"; return 1; }
}

# Whether the folder given holds a conflict copy of the file with the text,
# named as Syncthing names them: NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT
# beside NAME.EXT. Copies left by earlier conflicts hold other texts.
_sync_has_copy() {
    local dir=$1 rel=$2 text=$3
    local base=${rel##*/} parent=''
    if [[ $rel == */* ]]; then parent=${rel%/*}/; fi
    local stem=$base ext='' copy
    if [[ $base == *.* ]]; then stem=${base%.*} ext=.${base##*.}; fi
    while IFS= read -r copy; do
        if [[ -n $copy ]] && cmp -s "$copy" <(printf '%s' "$text"); then return 0; fi
    done < <(compgen -G "$dir/$parent$stem.sync-conflict-[0-9]*-[0-9]*-*$ext" || true)
    return 1
}

# Makes both sides change the file while they cannot see each other, so that
# their changes meet as a conflict once they can. Side b writes last, so its
# text wins the file's name on both sides and a's text goes to the conflict
# copy; returns once that copy is on both sides and they are in step again.
# a's file is dated a second before b's, so that the winner is sure.
# Usage: sync_conflict FILE_REL CONTENT_A CONTENT_B (FILE_REL under the folder)
sync_conflict() {
    local rel=$1 text_a=$2 text_b=$3
    sync_pause || return 1
    mkdir -p "$(dirname "$sync_dir_a/$rel")" "$(dirname "$sync_dir_b/$rel")"
    printf '%s' "$text_a" >"$sync_dir_a/$rel"
    printf '%s' "$text_b" >"$sync_dir_b/$rel"
    # The newer file wins a conflict, but the two writes can share one clock
    # tick, and then the device ids decide.
    local stamp
    stamp=$(stat -c %.9Y "$sync_dir_b/$rel")
    touch -d "@$((${stamp%.*} - 1)).${stamp#*.}" "$sync_dir_a/$rel"
    # b scans now, and a as it comes back, so each side holds its own change
    # as a new version before they meet.
    _sync_py send B POST "/rest/db/scan?folder=$sync_folder" 30 || { _sync_fail "a rescan failed"; return 1; }
    sync_resume || return 1
    # The side that loses renames its file aside, and the copy goes to the
    # other side like any new file.
    local tries
    for ((tries = 0; tries < 150; tries++)); do
        if _sync_has_copy "$sync_dir_a" "$rel" "$text_a" && _sync_has_copy "$sync_dir_b" "$rel" "$text_a"; then
            sync_wait 30
            return
        fi
        sleep 0.2
    done
    _sync_fail "no conflict copy of $rel with a's text on both sides"
}

# Ends the two instances started by sync_start, asking first and killing
# after five seconds. Safe to call twice, or when nothing was started.
sync_stop() {
    local pid tries
    for pid in $sync_pid_a $sync_pid_b; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in $sync_pid_a $sync_pid_b; do
        for ((tries = 0; tries < 50; tries++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    sync_pid_a='' sync_pid_b=''
}
