#!/usr/bin/env bash
# Installs the reference interpreters the benchmark compares with, when missing and possible.
need=()
command -v tclsh8.6 >/dev/null || command -v tclsh >/dev/null || need+=(tcl8.6)
command -v jimsh >/dev/null || need+=(jimsh)
[ ${#need[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo -n"
echo "bench: installing ${need[*]}"
$SUDO apt-get update -qq >/dev/null 2>&1 || true
for p in "${need[@]}"; do
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$p" >/dev/null 2>&1 || echo "bench: $p not available"
done
exit 0
