# Helpers of the end-to-end scripts; source it after setting `shots` (the
# folder for screenshots) and `name` (the script's short name).

# Ends the script as failed, with a picture of the screen as it was.
fail() {
    echo "FAIL: $*" >&2
    import -window root "$shots/$name-failure.png" 2>/dev/null || true
    exit 1
}

# Waits up to ten seconds for the shell condition to hold.
wait_for() {
    for _ in $(seq 100); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# The first shown window whose title matches the pattern.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
