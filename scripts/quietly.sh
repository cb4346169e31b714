# Runs a command with its output kept in LOG; only if it fails is the output shown, and the
# script ends with its status. Sourced by the scripts that install and build.
# Usage: quietly LOG COMMAND [ARGUMENTS...]
quietly() {
    local log=$1 status=0
    shift
    "$@" >"$log" 2>&1 </dev/null || status=$?
    if [ "$status" != 0 ]; then
        cat "$log" >&2
        echo "quelix: that failed (status $status); its output above is kept in $log" >&2
        exit "$status"
    fi
}

# Configures BUILD with the given command the first time, then builds it; SAYING is said
# in one line when there is work to do.
# Usage: buildQuietly SAYING BUILD CONFIGURE_COMMAND [ARGUMENTS...]
buildQuietly() {
    local saying=$1 build=$2
    shift 2
    mkdir -p "$build"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "$saying" >&2
        quietly "$build/configure.log" "$@"
    elif ! cmake --build "$build" -- -n 2>/dev/null | grep -q 'no work to do'; then
        echo "$saying" >&2
    fi
    quietly "$build/build.log" cmake --build "$build" --parallel
}
