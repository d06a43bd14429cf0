#!/bin/sh
# imageScale.sh INPUT WIDTH HEIGHT OUTPUT SIZE_LIMIT
# Scales an image for the XML browser and answers in /tmp/imageScale.out of
# the device root this script lies in (<root>/phone/scripts): "1" scaled,
# "2" resolution too high, nothing when it failed. The scaler is
# $PHONE_IMAGESCALE, else imagescale on the PATH.
root=$(cd "$(dirname "$0")/../.." && pwd)
answer="${root%/}/tmp/imageScale.out"
rm -f "$answer"
[ "$#" -eq 5 ] || exit 1
"${PHONE_IMAGESCALE:-imagescale}" "$1" "$2" "$3" "$4" "$5"
case $? in
  0) printf 1 > "$answer" ;;
  2) printf 2 > "$answer" ;;
  *) exit 1 ;;
esac
