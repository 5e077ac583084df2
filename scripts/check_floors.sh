#!/usr/bin/env bash
# Fails when a source file includes from a floor above its own. The floors, lowest first:
# platform, support, interp, commands, then hosts (and plugins/, which see only the public header).
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
status=0
check() {  # folder, then the include prefixes it must not use
  local folder=$1; shift
  local pattern
  pattern=$(printf '|%s/' "$@"); pattern="#include \"(${pattern:1})"
  if hits=$(grep -rnE "$pattern" "$root/$folder" 2>/dev/null); then
    printf 'include from a higher floor:\n%s\n' "$hits"
    status=1
  fi
}
check src/platform support interp commands hosts
check src/support interp commands hosts
check src/interp commands hosts
check src/commands hosts

# Inside the core, the engine stays below the core's own command families.
if hits=$(grep -rnE '#include "interp/commands/' "$root/src/interp" --include='*.cpp' --include='*.h' 2>/dev/null |
          grep -v "^$root/src/interp/commands/"); then
  printf 'engine file includes a core command family:\n%s\n' "$hits"
  status=1
fi

# The public header declares routines the families define for hosts; the core reaches a family
# only through the hook record, never by calling such a routine.
upward=$(grep -rhoE '^[A-Za-z_][A-Za-z0-9_:<>*" ]*[ *](zorim[A-Za-z0-9_]+)\(' "$root/src/commands" --include='*.cpp' 2>/dev/null |
         grep -oE 'zorim[A-Za-z0-9_]+\($' | tr -d '(' | sort -u)
for name in $upward; do
  if hits=$(grep -rnw "$name" "$root/src/interp" --include='*.cpp' --include='*.h' 2>/dev/null |
            grep -v "^$root/src/interp/zorim\.h:\|^$root/src/interp/zorim_plugin\.h:"); then
    printf 'core calls up into a command family (%s):\n%s\n' "$name" "$hits"
    status=1
  fi
done
exit $status
