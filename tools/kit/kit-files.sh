# shellcheck shell=bash disable=SC2034
# Sourced by make-disc and start-shell: where the shell's files lie, and how a medium's tree is put
# together from them and an author's folder.
#
# The kit is a portable folder of the shell without any content, with these tools in its
# AutoPlay/Tools. Everything in it but AutoPlay/Tools is "the shell's files": they go onto every
# medium unchanged, whatever the run time holds. The tools take the kit they lie in; the project's
# scripts point MAKE_DISC_KIT at the kit that scripts/package writes (out/kit).

kit_tools_part=AutoPlay/Tools  # the kit's own part, which no medium gets
kit=${MAKE_DISC_KIT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
kit_checker=$kit/$kit_tools_part/autorun-check

# The paths of the shell's files and folders, relative to the kit, each ended by a NUL.
kit_shell_paths() {
  find "$kit" -mindepth 1 -path "$kit/$kit_tools_part" -prune -o -printf '%P\0'
}

# Puts the shell's files and then the author's folder $2 into the folder $1, which exists. With
# $3 = link, as symbolic links to the originals (a view for the checker and for a preview, made
# in a moment); else as copies, modes and times kept (a medium's tree).
kit_assemble() {
  local target=$1 source
  source=$(cd "$2" && pwd)
  local how=(-a --reflink=auto)
  [ "${3:-}" != link ] || how=(-r --symbolic-link)
  cp "${how[@]}" -- "$kit/." "$target/"
  rm -rf -- "${target:?}/$kit_tools_part"
  if [ "${3:-}" = link ]; then
    # A program finds its folder from its own real path (the shell its AppDir, the engine's
    # helper the folder it writes into): the files at the top and the programs are real copies
    # (small), the libraries and the rest stay links.
    local path
    while IFS= read -r -d '' path; do
      cp --remove-destination -p -- "$kit/$path" "$target/$path"
    done < <(cd "$kit" && find . -path "./$kit_tools_part" -prune -o -type f \
      \( -path './*/*' -perm -u+x ! -name '*.so' ! -name '*.so.*' -o ! -path './*/*' \) -printf '%P\0')
  fi
  cp "${how[@]}" -- "$source/." "$target/"
}

# The program that a desktop starts from a medium's top (the freedesktop autostart names, in their
# order), or nothing.
kit_starter() {
  local name
  for name in .autorun autorun autorun.sh; do
    if [ -f "$1/$name" ] && [ -x "$1/$name" ]; then
      printf '%s\n' "$1/$name"
      return 0
    fi
  done
  return 1
}
