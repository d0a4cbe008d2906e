#!/usr/bin/env bash
# Runs a command against a private, unlocked Secret Service, so tests can use a real
# desktop keyring without touching the developer's own.
#
#   with-keyring.sh COMMAND [ARGUMENT...]
#   with-keyring.sh --without-service COMMAND [ARGUMENT...]
#
# The command runs with a fresh temporary HOME and XDG_RUNTIME_DIR, inside its own D-Bus
# session where gnome-keyring-daemon serves the secrets interface with an unlocked login
# collection, and with LARKWELL_KEYRING_TEST=1. With --without-service it runs with no
# session bus and no display at all, so no Secret Service can answer (not even one the bus
# would start on demand), and with LARKWELL_KEYRING_TEST=absent. Everything is removed
# afterwards. The exit status is the command's; 77 (a skip for ctest) when the tools are
# not installed.
set -euo pipefail

# gnome-keyring creates and unlocks the login collection with this password. An empty one
# does not work: the daemon then asks a graphical prompter, which never answers here.
readonly KEYRING_PASSWORD='larkwell-test'

# The pid of the process that owns the secrets interface on the session bus, if any.
secret_service_pid() {
    local reply
    reply=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:org.freedesktop.secrets 2>/dev/null) || return 1
    # The literal reply reads "uint32 <pid>".
    set -- $reply
    [[ $# -eq 2 && "$2" =~ ^[0-9]+$ ]] || return 1
    echo "$2"
}

# True while `pid` runs; a zombie left for the init process to reap counts as gone.
still_running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n "$state" && "$state" != "Z" ]]
}

inside_session() {
    eval "$(printf '%s' "$KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)"

    # The daemon claims its bus name a moment after it has forked into the background.
    local daemon="" attempt
    for attempt in $(seq 1 100); do
        if daemon=$(secret_service_pid); then
            break
        fi
        daemon=""
        sleep 0.1
    done
    if [[ -z "$daemon" ]]; then
        echo "with-keyring: gnome-keyring-daemon did not offer the Secret Service" >&2
        return 1
    fi

    local status=0
    LARKWELL_KEYRING_TEST=1 "$@" || status=$?

    # The daemon would also leave with the session bus; stop it first so nothing still
    # writes into the folders about to be removed.
    kill "$daemon" 2>/dev/null || true
    for attempt in $(seq 1 50); do
        still_running "$daemon" || break
        sleep 0.1
    done
    return "$status"
}

if [[ "${1:-}" == "--inside-session" ]]; then
    shift
    inside_session "$@"
    exit $?
fi

with_service=1
if [[ "${1:-}" == "--without-service" ]]; then
    with_service=0
    shift
fi

if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--without-service] COMMAND [ARGUMENT...]" >&2
    exit 2
fi

if [[ $with_service -eq 1 ]]; then
    for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "with-keyring: $tool is not installed (packages dbus and gnome-keyring); skipping" >&2
            exit 77
        fi
    done
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/larkwell-keyring.XXXXXX")
cleanup() {
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir "$scratch/home"
mkdir -m 0700 "$scratch/runtime"

fresh=(env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL
    -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime")

status=0
if [[ $with_service -eq 1 ]]; then
    "${fresh[@]}" dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside-session "$@" || status=$?
else
    env -u DISPLAY -u WAYLAND_DISPLAY "${fresh[@]}" LARKWELL_KEYRING_TEST=absent "$@" || status=$?
fi
exit "$status"
