#!/usr/bin/env bash
# Fails when the static library defines a global symbol that the C library (libc, libm) also
# defines. Usage: check_no_libc_symbols.sh <nm> <library.a> <c compiler>
set -euo pipefail
nm=$1 lib=$2 cc=$3
ours=$("$nm" --defined-only --extern-only "$lib" | awk 'NF >= 3 && $2 ~ /[TDBRVWtdbr]/ {print $3}' | sort -u)
theirs=""
for name in libc.so.6 libm.so.6; do
    path=$("$cc" -print-file-name="$name")
    [[ -f "$path" ]] || { echo "cannot find $name"; exit 1; }
    theirs+=$("$nm" -D --defined-only "$path" | awk '{print $NF}' | sed 's/@.*//')
    theirs+=$'\n'
done
clash=$(comm -12 <(echo "$ours") <(echo "$theirs" | sort -u))
if [[ -n "$clash" ]]; then
    echo "symbols also defined by the C library:"; echo "$clash"; exit 1
fi
echo "$(echo "$ours" | wc -l) symbols, none shared with the C library"
