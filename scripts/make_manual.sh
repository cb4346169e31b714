#!/usr/bin/env bash
# Makes the manual page from its scdoc source, dated as the file DATE says (seconds since
# 1970), compressed as Debian keeps manuals. scdoc starts no italics right after a letter,
# so a switch's value joined to it (/L_n_) is made italic here.
# Usage: make_manual.sh SCDOC SOURCE DATE OUTPUT
set -euo pipefail
SOURCE_DATE_EPOCH=$(cat "$3") "$1" <"$2" | sed 's/\\fR_\([a-z]*\)_/\\fR\\fI\1\\fR/g' | gzip -9n >"$4"
