# Installs those of the given Debian packages that are missing, in one line unless it
# fails. Sourced by the setup scripts.
source "$(dirname "${BASH_SOURCE[0]}")/quietly.sh"
installPackages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}" >&2
    # Only installing needs root; sudo asks for a password on the terminal, not through the log.
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    local log=${TMPDIR:-/tmp}/quelix-install.$$.log
    quietly "$log" "${sudo_cmd[@]}" apt-get update -qq
    quietly "$log" "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "${missing[@]}"
    rm -f "$log"
}
