#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#
#   bash scripts/install-deps.sh          what building and running phonegui need
#   bash scripts/install-deps.sh --test   that, and what the tests, benchmarks and
#                                         fuzz targets need, with the servers the
#                                         tests start on 127.0.0.1 themselves
#
# No server is left running or enabled as a system service: the tests start
# their own copies and stop them.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libpugixml-dev libtinyxml-dev libcurl4-openssl-dev libldap-dev libcrypt-dev
  fonts-dejavu-core
)
services=()
case "${1:-}" in
  "") ;;
  --test)
    packages+=(
      libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
      python3 python3-pyftpdlib curl tftpd-hpa tftp-hpa slapd ldap-utils apache2-utils sox openssl ca-certificates tzdata
    )
    services=(slapd tftpd-hpa)
    ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# Packages must not start their services while they are installed.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  made_policy=1
fi
status=0
$SUDO apt-get update -qq || status=$?
if [ "$status" -eq 0 ]; then
  # slapd asks questions on install; the tests make their own databases.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
fi
if [ -n "$made_policy" ]; then
  $SUDO rm -f "$policy"
fi

# The servers installed here stay stopped and disabled: the tests start
# their own copies on 127.0.0.1 and stop them.
for s in "${services[@]}"; do
  case " ${missing[*]} " in
    *" $s "*) ;;
    *) continue ;;
  esac
  if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now "$s" >/dev/null 2>&1 || true
  else
    if command -v service >/dev/null 2>&1; then
      $SUDO service "$s" stop >/dev/null 2>&1 || true
    fi
    if command -v update-rc.d >/dev/null 2>&1; then
      $SUDO update-rc.d "$s" disable >/dev/null 2>&1 || true
    fi
  fi
done
exit "$status"
