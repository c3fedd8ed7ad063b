# Sourced by the test scripts: runs the named stages of a run, and writes how long each took.
#   stage NAME COMMAND...    runs COMMAND; a line "NAME<TAB>SECONDS<TAB>STATUS" goes to
#                            $SHELL_STAGE_LOG (when set), so that .ci/run can say where the time went
#   print_stages FILE        the stages written to FILE, in minutes, and their total
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  if [ -n "${SHELL_STAGE_LOG:-}" ]; then
    printf '%s\t%s\t%s\n' "$name" "$((SECONDS - start))" "$status" >>"$SHELL_STAGE_LOG"
  fi
  return "$status"
}

print_stages() {
  [ -s "$1" ] || return 0
  echo "Where the time went:"
  awk -F'\t' '{
      printf "  %-52s %5.1f min%s\n", $1, $2 / 60, ($3 == 0 ? "" : "  (failed)")
      total += $2
    }
    END { printf "  %-52s %5.1f min\n", "all stages", total / 60 }' "$1"
}

# Compiles through ccache where it is installed, with its cache outside the work tree (kept between
# clones on one machine, like the Debian roots of the portable test), and paths taken relative to
# the work tree so that another clone's objects are found. A cache that cannot be written costs
# only the speed.
use_compiler_cache() {
  command -v ccache >/dev/null || return 0
  export CCACHE_DIR=${CCACHE_DIR:-/var/cache/autorun-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$1}
  export CCACHE_NOHASHDIR=1
  mkdir -p "$CCACHE_DIR" 2>/dev/null && [ -w "$CCACHE_DIR" ] || return 0
  ccache --max-size=8G >/dev/null 2>&1 || true
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
}
