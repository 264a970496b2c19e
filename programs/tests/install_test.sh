#!/usr/bin/env bash
# An install every user of the machine can run, whatever the umask it ran
# under (sudo keeps the caller's, often 077). Installed whole under umask
# 077 into a prefix it makes: every folder is open to all (0755) and every
# file readable by all and written by its owner only (0644, or 0755 for a
# program), the desktop's caches included, and so once more when installed
# again over folders an older install left 0700; the desktop entries start
# the installed programs by their absolute paths, the prefix given relative
# too; the bound example players are
# laid out as the build has them, every player (told by its bytes, an ELF
# program, never by its name) executable and nothing else; and, as another
# user (nobody in a root run, as the C++ tests' RunUnprivileged does; the
# user running it otherwise, for whom the modes above are the check), an
# installed example player starts, shows its lesson and ends, and
# torvane-tool compiles an installed lesson with the installed player
# template into a player that plays it. The rule that installs the examples
# tells a player by how the build made it: in a project of its own, an
# example whose name has a dot before its extension binds a player with a
# dot in its name, installed as a program beside its text, whatever the
# umask both were made under.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The test's own folder lets every user pass, as a prefix's parent does.
chmod 755 "$work"
prefix=$work/prefix
if ! (umask 077 && env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1); then
  echo "the install failed:"
  cat "$work/install.log"
  exit 1
fi

# Every folder and file the install made, the prefix included.
wrong=$(find "$prefix" \( -type d ! -perm 755 -printf 'folder %m %p\n' \) -o \
  \( ! -type d ! -perm 644 ! -perm 755 -printf 'file %m %p\n' \))
if [ -n "$wrong" ]; then
  echo "installed under umask 077, these are not every user's (a folder 755, a file 644 or 755):"
  echo "$wrong"
  exit 1
fi
# The caches the desktop reads are among them where its tools are installed.
for cache in share/mime/mime.cache share/applications/mimeinfo.cache; do
  tool=update-mime-database
  [ "$cache" = share/mime/mime.cache ] || tool=update-desktop-database
  if command -v "$tool" >/dev/null && [ ! -f "$prefix/$cache" ]; then
    echo "no $cache though $tool is installed"
    exit 1
  fi
done

# Each desktop entry of an install into the first argument starts its
# program by the installed path, quoted: a bare name is looked for on PATH,
# which this prefix's bin/ is not on. (The programs are looked for there
# unless a second argument says only the desktop's part was installed.)
entries_start_installed() {
  local installed=$1 desktop_only=${2:-} entry name program field file exec_line
  for entry in torvane:Torvane:%f torvane-web:TorvaneWeb:%u lumora-web:LumoraWeb:%u; do
    IFS=: read -r name program field <<<"$entry"
    file=$installed/share/applications/$name.desktop
    exec_line=$(grep '^Exec=' "$file")
    if [ "$exec_line" != "Exec=\"$installed/bin/$program\" $field" ] ||
      { [ -z "$desktop_only" ] && [ ! -x "$installed/bin/$program" ]; }; then
      echo "$file starts \"${exec_line#Exec=}\", not the installed $installed/bin/$program"
      exit 1
    fi
    if command -v desktop-file-validate >/dev/null && ! said=$(desktop-file-validate "$file" 2>&1); then
      echo "$file is no valid desktop entry: $said"
      exit 1
    fi
  done
}
entries_start_installed "$prefix"
# A prefix given relative is the folder the install ran in: the entries
# name the programs by their absolute paths, which start from anywhere.
if ! (cd "$work" && env -u DESTDIR "$cmake" --install "$build" --prefix relative-prefix --component desktop \
      >"$work/install.log" 2>&1); then
  echo "the install into a relative prefix failed:"
  cat "$work/install.log"
  exit 1
fi
entries_start_installed "$(cd "$work" && pwd -P)/relative-prefix" desktop-only

# An install over an older one that left the suite's folders closed (an
# install before its modes were set) opens them again: its own folders and
# those the desktop's caches are built in.
closed=$(cd "$prefix" && find bin/res bin/examples share/mime/application share/mime/text -maxdepth 1 -type d \
  2>/dev/null || true)
[ -z "$closed" ] || (cd "$prefix" && chmod 700 $closed)
if ! (umask 077 && env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1); then
  echo "the install over the first failed:"
  cat "$work/install.log"
  exit 1
fi
wrong=$(find "$prefix" -type d ! -perm 755 -printf 'folder %m %p\n')
if [ -n "$wrong" ]; then
  echo "installed again over folders left 0700, these stay closed:"
  echo "$wrong"
  exit 1
fi

# (Builtins only: a process a file is seconds on a loaded machine.)
is_program() {
  local magic=
  IFS= read -r -N 4 magic <"$1" 2>/dev/null
  [ "$magic" = $'\x7fELF' ]
}
# Every file under a folder, "P name" for a program and "T name" for the rest.
kinds() {
  (cd "$1" && find . -type f | sort | while IFS= read -r f; do
    if is_program "$f"; then echo "P $f"; else echo "T $f"; fi
  done)
}
built=$(kinds "$build/bin/examples")
installed=$(kinds "$prefix/bin/examples")
if ! grep -q '^P ' <<<"$built"; then
  echo "no bound example players in $build/bin/examples"
  exit 1
fi
if [ "$built" != "$installed" ]; then
  echo "installed examples differ from the built ones:"
  diff <(echo "$built") <(echo "$installed") || true
  exit 1
fi
runnable=$(cd "$prefix/bin/examples" && find . -type f -perm -0555 | sort)
marked=$(cd "$prefix/bin/examples" && find . -type f -perm /0111 | sort)
wrong=$(comm -23 <(sed -n 's/^P //p' <<<"$installed") <(echo "$runnable") | sed 's/^/player not executable by every user: /'
  comm -12 <(sed -n 's/^T //p' <<<"$installed") <(echo "$marked") | sed 's/^/text marked executable: /')
if [ -n "$wrong" ]; then
  echo "$wrong"
  exit 1
fi
# Another user: nobody, with a home and private folder of its own.
home=$work/home
mkdir "$home"
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_another_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
else
  as_another_user() { "$@"; }
fi
run_headless() {
  as_another_user env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen \
    TORVANE_QUIT_AFTER_SHOWN_MS=0 TORVANE_QUIT_AFTER_MS=60000 TORVANE_REPORT_WINDOW=1 "$@"
}
# Starts a window program as the other user; it ends by itself as soon as
# it has shown its lesson, showing a line that matches PATTERN, or the test
# fails saying WHAT.
expect_shown() {
  local program=$1 pattern=$2 what=$3 status=0 shown
  shown=$(run_headless "$program" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "$pattern" <<<"$shown"; then
    echo "$what (exit $status):"
    echo "$shown"
    exit 1
  fi
}
player=$prefix/bin/examples/light/plane_mirror
expect_shown "$player" '^rays: [1-9]' "the installed $player did not show its lesson to another user"
compiled=$home/free_fall
status=0
said=$(as_another_user env HOME="$home" TMPDIR="$home" "$prefix/bin/torvane-tool" compile \
  "$prefix/bin/examples/free_fall.exp" "$compiled" 2>&1) || status=$?
if [ "$status" -ne 0 ] || [ ! -x "$compiled" ]; then
  echo "the installed torvane-tool did not compile an installed lesson for another user (exit $status):"
  echo "$said"
  exit 1
fi
expect_shown "$compiled" '^scene: 1' "the player compiled by another user did not play its lesson"

# The install rule itself, on examples named as the build's never are; a
# stand-in tool binds a copy of itself.
project=$prefix/project
mkdir -p "$project/examples/demo"
printf 'a text\n' >"$project/examples/demo/v1.2.txt"
printf 'a text\n' >"$project/examples/demo/plain.txt"
printf '#!/bin/sh\n# bind TEXT OUT\ncp "$0" "$3"\n' >"$project/stand_in_tool"
chmod 755 "$project/stand_in_tool"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(bind_examples NONE)
add_executable(stand-in IMPORTED)
set_target_properties(stand-in PROPERTIES IMPORTED_LOCATION \${PROJECT_SOURCE_DIR}/stand_in_tool)
include($source/cmake/BindExamples.cmake)
torvane_bind_examples(demo_examples demo *.txt stand-in stand-in)
CMAKE
if ! (umask 077 && "$cmake" -S "$project" -B "$project/build" >/dev/null && "$cmake" --build "$project/build" >/dev/null &&
      "$cmake" --install "$project/build" --prefix "$project/installed" --component examples >/dev/null); then
  echo "the stand-in project's examples were not bound and installed"
  exit 1
fi
laid_out=$(cd "$project/installed/bin/examples/demo" && find . -type f -printf '%f %m\n' | sort)
expected=$'plain 755\nplain.txt 644\nv1.2 755\nv1.2.txt 644'
if [ "$laid_out" != "$expected" ]; then
  echo "the stand-in examples were installed as:"
  echo "$laid_out"
  echo "where a player is a program every user can start beside its text:"
  echo "$expected"
  exit 1
fi
# A build that is not whole (tools/run-torvane builds Torvane's programs
# alone) is not installed half-way: the install names what is not built
# and installs nothing, the desktop's entries, declared first, included;
# built whole, it installs.
partial=$work/partial
mkdir -p "$partial"
printf 'int main() { return 0; }\n' >"$partial/main.cpp"
cat >"$partial/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(partial CXX)
include($source/cmake/InstallModes.cmake)
torvane_install_modes_begin()
install(FILES main.cpp DESTINATION share/applications COMPONENT desktop)
add_executable(built main.cpp)
add_executable(unbuilt main.cpp)
install(TARGETS built unbuilt RUNTIME DESTINATION bin)
torvane_install_needs(Unspecified \$<TARGET_FILE:built> \$<TARGET_FILE:unbuilt>)
torvane_install_needs(desktop \$<TARGET_FILE:unbuilt>)
torvane_install_modes_end()
CMAKE
if ! { "$cmake" -S "$partial" -B "$partial/build" -G Ninja >/dev/null && "$cmake" --build "$partial/build" --target built >/dev/null; }; then
  echo "the project of a partial build was not built"
  exit 1
fi
for component in "" desktop; do
  if said=$("$cmake" --install "$partial/build" --prefix "$partial/installed" ${component:+--component $component} 2>&1) ||
    ! grep -q "not built:" <<<"$said" || ! grep -q "/unbuilt" <<<"$said" || [ -e "$partial/installed" ]; then
    echo "the install of a build that is not whole${component:+ (component $component)} did not refuse before installing:"
    echo "$said"
    find "$partial/installed" 2>/dev/null
    exit 1
  fi
done
if ! { "$cmake" --build "$partial/build" >/dev/null && "$cmake" --install "$partial/build" --prefix "$partial/installed" >/dev/null &&
  [ -x "$partial/installed/bin/unbuilt" ]; }; then
  echo "the install of the whole build failed"
  exit 1
fi
echo "$(grep -c '^P ' <<<"$installed") example players installed executable; $player and a compiled player ran as another user; a build not whole was refused"
