#!/usr/bin/env bash
# `robyv --help`, the manual page's source and the bash completion name the
# same commands, the same options per command and the same environment.
#   docs_test.sh ROBYV MANPAGE.scd COMPLETION
set -uo pipefail
export LC_ALL=C
robyv=$1 scd=$2 completion=$3
failed=0

fail() { echo "FAIL: $*"; failed=1; }
same() {  # same WHAT EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        fail "$1"
        diff <(tr ' ' '\n' <<<"$2") <(tr ' ' '\n' <<<"$3") | sed 's/^/    /'
    fi
}
words() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

help=$("$robyv" --help) || fail "robyv --help exits with $?"
[[ -n "$help" ]] || fail "robyv --help prints nothing on standard output"
"$robyv" --version | grep -Eq '^robyv [0-9]+\.[0-9]+(\.[0-9]+)*$' || fail "robyv --version: $("$robyv" --version)"
"$robyv" --no-such-option >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown option is not a usage error (2)"

# One line per command: "robyv COMMAND ..." (the help's) or "*robyv COMMAND* ..." (the page's).
declare -A helpOptions manOptions
while read -r cmd rest; do
    helpOptions[$cmd]=$(grep -oE -- '--[a-z-]+' <<<"$rest" | words)
done < <(sed -nE 's/^(usage:)? *robyv ([a-z-]+|--[a-z-]+)(.*)$/\2 \3/p' <<<"$help")
while read -r cmd rest; do
    manOptions[$cmd]=$(grep -oE -- '\*--[a-z-]+\*' <<<"$rest" | tr -d '*' | words)
done < <(sed -nE 's/^\*robyv ([a-z-]+|--[a-z-]+)\*(.*)$/\1 \2/p' "$scd")

helpCommands=$(words <<<"${!helpOptions[*]}")
[[ $helpCommands == *server* && $helpCommands == *--version* ]] || fail "no commands read from --help: $helpCommands"
same "the manual page's commands differ from --help's" "$helpCommands" "$(words <<<"${!manOptions[*]}")"
for cmd in "${!helpOptions[@]}"; do
    same "options of $cmd: manual page" "${helpOptions[$cmd]}" "${manOptions[$cmd]-}"
done

# The page's OPTIONS section lists every option that some command takes.
allOptions=$(printf '%s ' "${helpOptions[@]}" | words)
pageOptions=$(sed -n '/^# OPTIONS/,/^# /p' "$scd" | sed -nE 's/^\*(--[a-z-]+)\*.*/\1/p' | words)
same "the manual page's OPTIONS section" "$(words <<<"$allOptions --version --help")" "$pageOptions"

# The environment: the help's "environment:" lines and the page's ENVIRONMENT section.
helpEnv=$(sed -n '/^environment:/,/^exit codes:/p' <<<"$help" | sed 's/^environment://; /^exit codes:/d' | words)
pageEnv=$(sed -n '/^# ENVIRONMENT/,/^# FILES/p' "$scd" | grep -E '^\*' | grep -oE '\*[A-Za-z\\_]+\*' | tr -d '*\\' | words)
same "the manual page's ENVIRONMENT section differs from --help's" "$helpEnv" "$pageEnv"

# The completion, run as bash runs it.
complete_words() {  # complete_words WORD... (the last one is being completed)
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _robyv; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" robyv "$@" | words
}
same "completion of the first word" "$helpCommands" "$(complete_words '')"
for cmd in "${!helpOptions[@]}"; do
    [[ $cmd == --* ]] && continue
    same "completion of options after $cmd" "${helpOptions[$cmd]}" "$(complete_words "$cmd" --)"
done
same "completion after --conn" "0 1" "$(complete_words version x.add --conn '')"
verbs=$(grep -oE 'robyv server [a-z|]+' <<<"$help" | sed 's/robyv server //' | tr '|' ' ' | words)
same "completion of the server's verbs" "$verbs" "$(complete_words server '')"

# The page itself is well formed.
if command -v scdoc >/dev/null; then
    scdoc <"$scd" >/dev/null || fail "scdoc refuses $scd"
fi

[[ $failed == 0 ]] && echo "help, manual page and completion agree"
exit $failed
