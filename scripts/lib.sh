# Shared by the scripts; sourced, not run.

# Prints a TCP port on 127.0.0.1 that nothing listens on, avoiding the ports given as arguments.
free_port() {
  local p i taken
  for ((i = 0; i < 200; i++)); do
    # Below the kernel's range for outgoing connections (32768 and up), whose local ports a
    # listener cannot take even when nothing listens there.
    p=$((20000 + RANDOM % 12000))
    taken=0
    for q in "$@"; do [ "$p" = "$q" ] && taken=1; done
    [ "$taken" -eq 1 ] && continue
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  echo "no free port found" >&2
  return 1
}

configure_project() { # build folder [more cmake arguments]
  local build=$1
  shift
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build_project() { # build folder [more cmake arguments]
  configure_project "$@"
  cmake --build "$1" -j "$(nproc)"
}

# The Debian package version of a version text such as GetVersion reports (0.1.0-a7b253f-dirty):
# the same text with every character Debian does not allow in a native version made '+'.
debian_version() { # version text
  printf '%s\n' "$1" | sed 's/[^A-Za-z0-9.+~]/+/g'
}
