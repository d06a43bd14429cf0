#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and their local servers need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libpugixml-dev libtinyxml-dev libcurl4-openssl-dev libldap-dev libcrypt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  python3 python3-pyftpdlib tftpd-hpa tftp-hpa slapd ldap-utils apache2-utils sox openssl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  # slapd asks questions on install; the tests make their own databases.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
