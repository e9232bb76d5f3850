# Fetching Debian's source packages, shared by the scripts that build a library from them
# (scripts/build-web-deps, scripts/build-bullet). Sourced, not run; the caller defines log().
# `apt-get source` needs deb-src entries and dpkg-dev: scripts/setup-deps provides both.

# The version of the source package behind a binary package, as apt would install it now.
source_version() {
  apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }'
}

# Unpacks source package $1 at version $2 into $3 (a fresh folder) and prints the unpacked
# folder. A security update's source may be missing from the deb-src entries; then the suite's
# own version is taken.
fetch_source() {
  local package=$1 version=$2 into=$3
  rm -rf "$into" && mkdir -p "$into"
  if ! (cd "$into" && apt-get source -q "$package=$version" >fetch.log 2>&1); then
    log "$package=$version has no source here; taking the suite's version"
    (cd "$into" && apt-get source -q "$package" >fetch.log 2>&1) || {
      cat "$into/fetch.log" >&2
      return 1
    }
  fi
  find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
