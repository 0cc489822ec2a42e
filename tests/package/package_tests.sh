#!/usr/bin/env bash
# The Debian package and the man pages: package_tests.sh CASE BUILD_DIR SOURCE_DIR
# "build" makes BUILD_DIR/package-test/brisolt_*.deb with cpack; the other cases read it.
set -u
case_name=$1
build=$2
source=$3
packages=$build/package-test
source "$(dirname "$0")/../check.sh"

version=$(sed -n 's/^inline constexpr char kVersionText\[\] = "\(.*\)";/\1/p' \
  "$build/generated/brisolt_version.h")
debian_version=${version/ /\~}
deb=$packages/brisolt_${debian_version}_$(dpkg --print-architecture).deb

build() {
  rm -rf "$packages"
  (cd "$build" && cpack -G DEB -B "$packages") || failures=$((failures + 1))
  [ -f "$deb" ] || { echo "FAIL: no $deb"; ls -l "$packages"; failures=$((failures + 1)); }
}

lintian_has_no_errors() {
  # Every tag is printed; only errors fail the case.
  lintian --info --display-info --pedantic --fail-on error "$deb" 2>&1 |
    grep -v 'running with root privileges'
  check "lintian exit status" 0 "${PIPESTATUS[0]}"
}

contents() {
  check "package name" brisolt "$(dpkg-deb -f "$deb" Package)"
  check "version" "$debian_version" "$(dpkg-deb -f "$deb" Version)"
  check "section and priority" "utils optional" \
    "$(dpkg-deb -f "$deb" Section) $(dpkg-deb -f "$deb" Priority)"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libstdc++6 libqt6widgets6; do
    case $depends in *"$library"*) ;; *) check "Depends names $library" "$library" "$depends" ;; esac
  done
  local expected=(
    ./usr/bin/brisolt ./usr/bin/brisolt-convert
    ./usr/share/applications/org.example.Brisolt.desktop
    ./usr/share/metainfo/org.example.Brisolt.metainfo.xml
    ./usr/share/mime/packages/org.example.Brisolt.xml
    ./usr/share/man/man1/brisolt.1.gz ./usr/share/man/man1/brisolt-convert.1.gz
    ./usr/share/doc/brisolt/copyright ./usr/share/doc/brisolt/changelog.gz
    ./usr/share/icons/hicolor/scalable/apps/org.example.Brisolt.svg
  )
  for size in 16 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/org.example.Brisolt.png")
  done
  local listed
  listed=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for path in "${expected[@]}"; do
    grep -qxF -- "$path" <<<"$listed" || check "package holds $path" "$path" "(missing)"
  done
  dpkg-deb -x "$deb" "$work/root"
  for size in 16 24 32 48 64 128 256; do
    check "icon size $size" "${size}x${size}" \
      "$(identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/org.example.Brisolt.png" 2>/dev/null)"
  done
}

metainfo_and_desktop_file() {
  dpkg-deb -x "$deb" "$work/root"
  local metainfo=$work/root/usr/share/metainfo/org.example.Brisolt.metainfo.xml
  appstreamcli validate --no-net "$metainfo"
  check "appstreamcli validate" 0 "$?"
  check "release version" "1" "$(grep -c "<release version=\"$debian_version\"" "$metainfo")"
  for shot in narrow wide about; do
    [ -f "$source/docs/$shot.png" ] || check "screenshot docs/$shot.png exists" yes no
    grep -q "docs/$shot.png</image>" "$metainfo" || check "metainfo shows docs/$shot.png" yes no
  done
  desktop-file-validate "$work/root/usr/share/applications/org.example.Brisolt.desktop"
  check "desktop-file-validate" 0 "$?"
}

extracted_converter() {
  dpkg-deb -x "$deb" "$work/root"
  cp -r "$source/examples" "$work/built"
  cp -r "$source/examples" "$work/packaged"
  "$build/brisolt-convert" "$work/built" >"$work/built.out"
  local built_status=$?
  "$work/root/usr/bin/brisolt-convert" "$work/packaged" >"$work/packaged.out"
  check "exit status of the packaged brisolt-convert" "$built_status" "$?"
  check "what it prints" "$(cat "$work/built.out")" "$(cat "$work/packaged.out")"
  cmp "$work/built/output.txt" "$work/packaged/output.txt" ||
    check "output bytes" same different
  [ -s "$work/packaged/output.txt" ] || check "output written" yes no
  check "--version" "brisolt-convert $version" "$("$work/root/usr/bin/brisolt-convert" --version)"
}

# The licence of LICENSE, word for word, in the package's copyright file and the metainfo.
licence() {
  dpkg-deb -x "$deb" "$work/root"
  local copyright=$work/root/usr/share/doc/brisolt/copyright
  check "copyright: licence name" "License: Expat" "$(grep -m1 '^License:' "$copyright")"
  check "copyright: holder" "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" \
    "$(grep -m1 '^Copyright:' "$copyright")"
  check "copyright: the text of LICENSE" "$(sed -n '/^Permission/,$p' "$source/LICENSE")" \
    "$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
      "$copyright" | sed 's/^ //; s/^\.$//')"
  check "LICENSE is the MIT licence" "MIT License" "$(head -n1 "$source/LICENSE")"
  check "metainfo: project_license" "<project_license>MIT</project_license>" \
    "$(grep -o '<project_license>.*</project_license>' \
      "$work/root/usr/share/metainfo/org.example.Brisolt.metainfo.xml")"
}

# What a file manager asks: the type of ".aqd" files and the program that opens them, through
# xdg-mime as a desktop without its own tools runs it (File::MimeInfo), as GNOME's runs it
# (gio) and through gio itself. The data folders are the only ones given, so that no other
# copy answers.
aqd_files_are_brisolts() {  # aqd_files_are_brisolts DATA_DIRS PATH
  printf '"ab",1\r\n' >"$work/AB01.AQD"
  printf '"cd",1\r\n' >"$work/cd02.aqd"
  local query=(env -u XDG_CURRENT_DESKTOP -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CONFIG_DIRS
    HOME="$work/home" XDG_DATA_DIRS="$1" PATH="$2")
  for file in AB01.AQD cd02.aqd; do
    check "xdg-mime query filetype $file" text/x-aqd \
      "$("${query[@]}" xdg-mime query filetype "$work/$file")"
    check "xdg-mime query filetype $file on GNOME" text/x-aqd \
      "$("${query[@]}" XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/$file")"
  done
  check "xdg-mime query default text/x-aqd" org.example.Brisolt.desktop \
    "$("${query[@]}" xdg-mime query default text/x-aqd)"
  # Its first line ends in the default application; the quotes around the type vary by locale.
  check "gio mime text/x-aqd: default application" org.example.Brisolt.desktop \
    "$("${query[@]}" gio mime text/x-aqd | head -n1 | sed 's/.*: //')"
}

# Installs the package into the system as a user does, as root (skipped otherwise). A copy
# installed before the test is replaced by this one and stays; otherwise it goes at the end.
install_package() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing the package needs root"
    exit 77
  fi
  if ! dpkg-query -W -f='${Status}' brisolt 2>/dev/null | grep -q 'ok installed'; then
    trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=1800 brisolt >/dev/null; rm -rf "$work"' EXIT
  fi
  apt_install "$deb"
  check "apt-get install of the package" 0 "$?"
}

apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=1800 "$@" >"$work/apt.log" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || cat "$work/apt.log"
  return "$status"
}

installed_package_claims_aqd_files() {
  install_package
  aqd_files_are_brisolts /usr/share "/usr/bin:/bin"
}

# "Open folder" stays the file manager's: on a desktop whose only program is Brisolt, with the
# caches that the package's triggers build, xdg-mime knows no program for a folder, though it
# knows Brisolt for ".aqd" files; and on the system as installed Brisolt is not the default.
installed_package_leaves_folders_alone() {
  install_package
  local desktop=$work/desktop
  mkdir -p "$desktop/share/applications" "$work/home"
  cp /usr/share/applications/org.example.Brisolt.desktop "$desktop/share/applications/"
  ln -s /usr/share/mime "$desktop/share/mime"
  update-desktop-database "$desktop/share/applications"
  local query=(env -u XDG_CURRENT_DESKTOP -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CONFIG_DIRS
    HOME="$work/home" PATH="/usr/bin:/bin")
  check "xdg-mime query default inode/directory, Brisolt alone" "" \
    "$("${query[@]}" XDG_DATA_DIRS="$desktop/share" xdg-mime query default inode/directory)"
  check "xdg-mime query default text/x-aqd, Brisolt alone" org.example.Brisolt.desktop \
    "$("${query[@]}" XDG_DATA_DIRS="$desktop/share" xdg-mime query default text/x-aqd)"
  local system_default
  system_default=$("${query[@]}" XDG_DATA_DIRS=/usr/share xdg-mime query default inode/directory)
  [ "$system_default" != org.example.Brisolt.desktop ] ||
    check "xdg-mime query default inode/directory on the system" "another program or none" \
      "$system_default"
  grep -q '^inode/directory=.*org\.example\.Brisolt\.desktop' \
    /usr/share/applications/mimeinfo.cache &&
    check "the system's mimeinfo.cache lists Brisolt for folders" no yes
}

# Each font package that the package's font dependency allows, alone as fontconfig sees it
# (installed where it is not): the windows' designed families resolve to the family of Arial's
# metrics it brings, and every control's text fits its box, at each scale factor the window
# tests use.
installed_package_fonts_fit() {
  install_package
  local fonts
  fonts=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep 'fonts-' | tr -d ' ' | tr '|' ' ')
  [ -n "$fonts" ] || { check "Depends names fonts" "fonts-..." "$(dpkg-deb -f "$deb" Depends)"; return; }
  local font_fit=$build/tests/ui/font_fit_test
  for font in $fonts; do
    dpkg-query -W -f='${Status}' "$font" 2>/dev/null | grep -q 'ok installed' || apt_install "$font"
    check "$font installed" 0 "$?"
    mkdir -p "$work/$font"
    dpkg -L "$font" | grep -E '\.(ttf|otf)$' | xargs -r ln -sft "$work/$font"
    local family
    family=$(fc-scan --format '%{family}\n' "$work/$font" | tr ',' '\n' |
      grep -m1 -xE 'Liberation Sans|Arimo')
    [ -n "$family" ] || { check "$font brings Liberation Sans or Arimo" yes no; continue; }
    for scale in 1 1.5 2; do
      QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale "$font_fit" "$work/$font" "$family" \
        >"$work/fit.log" 2>&1
      local status=$?
      check "$font ($family) at scale $scale: font_fit_test" 0 "$status"
      [ "$status" -eq 0 ] || cat "$work/fit.log"
    done
  done
}

cmake_install_claims_aqd_files() {
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
  local status=$?
  check "cmake --install" 0 "$status"
  [ "$status" -eq 0 ] || cat "$work/install.log"
  aqd_files_are_brisolts "$work/prefix/share" "$work/prefix/bin:/usr/bin:/bin"
}

man_pages_render() {
  for page in brisolt brisolt-convert; do
    local file=$build/docs/man/$page.1
    check "$page.1: groff warnings" "" "$(groff -man -ww -z "$file" 2>&1)"
    check "$page.1: mandoc -Tlint" "" "$(mandoc -Tlint "$file" 2>&1)"
    check "$page.1: gzipped copy" "$(cat "$file")" "$(gzip -dc "$file.gz")"
    grep -q "^\.TH .*\"Brisolt $version\"" "$file" || check "$page.1: version in .TH" yes no
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
      grep -q "^\.SH $section\$" "$file" || check "$page.1: section $section" present missing
    done
  done
}

# On a file system without unnamed files (a FUSE passthrough) the output is a named file while
# the run goes: the name that a run killed then leaves is the one that the man page's FILES
# and docs/output-safety.md give.
man_page_names_the_temporary_file() {
  local fs=$build/tests/fuse_fs/passthrough_fs
  if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] || [ ! -x "$fs" ]; then
    echo "skipped: needs root, /dev/fuse and the FUSE passthrough"
    exit 77
  fi
  mkdir -p "$work/folder/d" "$work/mount"
  trap 'fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"; rm -rf "$work"' EXIT
  "$fs" "$work/folder" "$work/mount" -s || { echo "FAIL: cannot mount the FUSE file system"; exit 1; }
  (cd "$work/folder/d" && awk -v FILES=4 -v LINES=100000 -f "$source/bench/make_records.awk")
  "$build/brisolt-convert" --no-progress "$work/mount/d" >/dev/null 2>&1 &
  local pid=$! temporary=""
  while kill -0 "$pid" 2>/dev/null; do
    temporary=$(ls -A "$work/folder/d" | grep -v -i '\.aqd$')
    [ -n "$temporary" ] && break
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  temporary=$(ls -A "$work/folder/d" | grep -v -i '\.aqd$')
  [ -n "$temporary" ] || { check "a name in the folder during the run" "a name" "(none)"; return; }
  local pattern
  pattern=$(sed 's/^\.brisolt-[a-z0-9]\{8\}\.tmp$/.brisolt-xxxxxxxx.tmp/' <<<"$temporary")
  check "the name a killed run leaves" ".brisolt-xxxxxxxx.tmp" "$pattern"
  local files
  files=$(MANWIDTH=200 mandoc -Tascii "$build/docs/man/brisolt-convert.1" | col -b |
    sed -n '/^FILES/,/^EXAMPLES/p')
  grep -qF -- "$pattern" <<<"$files" ||
    check "brisolt-convert.1 FILES names $pattern" "$pattern" "$(grep -F .tmp <<<"$files")"
  grep -qF -- "\`$pattern\`" "$source/docs/output-safety.md" ||
    check "docs/output-safety.md names $pattern" yes no
}

# The option names and exit statuses of --help and of the man page are the same.
help_options() { sed -n 's/^ \{1,\}\(-.*\)/\1/p' | sed 's/  .*//' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
man_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$1" | awk '/^\.TP/ { getline; print }' |
    sed 's/\\-/-/g; s/\\f[BIR]//g' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}
help_statuses() { tr '\n' ' ' | grep -oE 'Exit status.*' | grep -oE '\b[0-9]{1,3}\b' | sort -un; }
man_statuses() {
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$1" | awk '/^\.TP/ { getline; print }' |
    grep -oE '[0-9]+' | sort -un
}

compare_with_help() {  # compare_with_help PAGE HELP_TEXT
  local page=$build/docs/man/$1.1
  local missing
  missing=$(comm -23 <(help_options <<<"$2") <(man_options "$page") | tr '\n' ' ')
  check "$1: options of --help missing from the man page" "" "$missing"
  local ahead
  ahead=$(comm -13 <(help_options <<<"$2") <(man_options "$page") | tr '\n' ' ')
  check "$1: options of the man page missing from --help" "" "$ahead"
  missing=$(comm -23 <(help_statuses <<<"$2") <(man_statuses "$page") | tr '\n' ' ')
  check "$1: exit statuses of --help missing from the man page" "" "$missing"
  missing=$(comm -13 <(help_statuses <<<"$2") <(man_statuses "$page") | tr '\n' ' ')
  check "$1: exit statuses of the man page missing from --help" "" "$missing"
}

brisolt_convert_man_page_agrees_with_help() {
  compare_with_help brisolt-convert "$("$build/brisolt-convert" --help)"
}

brisolt_man_page_agrees_with_help() {
  compare_with_help brisolt "$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/brisolt" --help)"
}

"$case_name"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "passed"
