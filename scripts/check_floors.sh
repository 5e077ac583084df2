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
exit $status
