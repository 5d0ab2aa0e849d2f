#!/usr/bin/env bash
# Fetches Debian's source packages of the C libraries the web build compiles itself, into
# DIR/<package>_<version>/ (DIR: first argument). A version already fetched is left alone, so a
# new Debian revision fetches anew and an unchanged one costs nothing.
#
# apt-get source needs a deb-src entry: when the machine has none, one is added beside each deb
# entry of the machine's own sources (same mirrors, suites and keys), and the lists are updated.
# Prints one line per package: <package> <version> <source folder>.
set -euo pipefail

dest=${1:?usage: fetch-sources.sh DIR PACKAGE...}
shift
mkdir -p "$dest"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

has_deb_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}

add_deb_src() {
  local list=/etc/apt/sources.list.d/grinder-deb-src.sources
  local tmp
  tmp=$(mktemp)
  # deb822 files: every stanza whose Types has "deb" is repeated with Types: deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
  done
  # One-line entries: "deb ..." becomes "deb-src ...".
  if [ -e /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/Types: deb-src\nURIs: \1/p' /etc/apt/sources.list | awk '
      /^URIs:/ { n = split(substr($0, 7), a, " "); opts = ""; i = 1
                 if (a[1] ~ /^\[/) { while (a[i] !~ /\]$/) i++; i++ }
                 printf "URIs: %s\nSuites: %s\nComponents:", a[i], a[i+1]
                 for (j = i + 2; j <= n; j++) printf " %s", a[j]; printf "\n\n"; next }
      { print }' >>"$tmp"
  fi
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    echo "fetch-sources: no deb entry found in the apt sources to copy as deb-src" >&2
    exit 1
  fi
  as_root install -m 0644 "$tmp" "$list"
  rm -f "$tmp"
  echo "fetch-sources: added $list" >&2
}

if ! has_deb_src; then add_deb_src; fi

lists_fresh=0
refresh_lists() {
  if [ "$lists_fresh" -eq 0 ]; then as_root apt-get update -qq >&2; lists_fresh=1; fi
}

# The versions of a source package that the lists offer, newest first.
versions_of() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u -r -V
}

# Fetches PACKAGE=VERSION into its folder; true when it is there.
fetch_version() {
  local pkg=$1 version=$2 folder=$3
  [ -f "$folder/.fetched" ] && return 0
  rm -rf "$folder"
  mkdir -p "$folder"
  if (cd "$folder" && apt-get source -qq "$pkg=$version" >fetch.log 2>&1); then
    touch "$folder/.fetched"
    return 0
  fi
  echo "fetch-sources: $pkg $version could not be fetched: $(grep -m 1 -E '^E:' "$folder/fetch.log" || tail -n 1 "$folder/fetch.log")" >&2
  rm -rf "$folder"
  return 1
}

for pkg in "$@"; do
  mapfile -t versions < <(versions_of "$pkg")
  if [ ${#versions[@]} -eq 0 ]; then
    refresh_lists
    mapfile -t versions < <(versions_of "$pkg")
  fi
  if [ ${#versions[@]} -eq 0 ]; then
    echo "fetch-sources: no source package named $pkg in the apt lists" >&2
    exit 1
  fi
  # A mirror may list a revision whose files it no longer holds (a security update that moved):
  # the next older revision is taken then, and said.
  found=
  for version in "${versions[@]}"; do
    # Epochs ("2:6.2.1") are not part of the file names; ':' is kept out of folder names too.
    folder="$dest/${pkg}_${version#*:}"
    if fetch_version "$pkg" "$version" "$folder"; then found=$folder; break; fi
  done
  if [ -z "$found" ]; then
    echo "fetch-sources: no version of $pkg could be fetched (${versions[*]})" >&2
    exit 1
  fi
  [ "$version" = "${versions[0]}" ] || echo "fetch-sources: using $pkg $version (the newest, ${versions[0]}, is not on the mirror)" >&2
  src=$(find "$found" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  echo "$pkg ${version#*:} $src"
done
