# The Debian packages each command needs; sourced by run.sh and test.sh.
build_packages=(cmake g++ ninja-build qt6-base-dev libgl-dev fonts-urw-base35 fonts-dejavu-core
  pkgconf libxcb1-dev libwayland-dev)
# The package's dependencies come from dpkg-shlibdeps (dpkg-dev).
package_packages=("${build_packages[@]}" dpkg-dev)
# The Windows programs: cross-built with mingw-w64 and GoogleTest's sources, tested under wine
# (64-bit only), packed as a zip and an MSI (wixl); the tests make large inputs with mawk,
# make a folder immutable with chattr and look into the zip with unzip; the window runs on
# Xvfb with openbox, driven by xdotool once xprop sees the window manager; wine draws its
# text in Liberation Sans, of the Windows fonts' measures (without it, in the wider DejaVu Sans,
# "output.txt" is cut short in its box); osslsigncode signs the packages, and the signing test
# makes its throwaway certificate with openssl.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 wixl zip unzip mawk e2fsprogs
  xvfb openbox xdotool x11-utils fonts-liberation osslsigncode openssl)
# The package tests (lintian, AppStream, desktop file, man pages, icon sizes) and the
# screen-reader test (Xvfb, D-Bus, the AT-SPI bus, pyatspi, keys sent with xdotool); the
# clipboard test (xclip reads what the window copied); the late
# write error test (a FUSE file system of its own); the access list test (setfacl, setfattr);
# the progress line in a pseudo-terminal (python3-pyte); the ".aqd" file type as a desktop sees
# it (xdg-mime, File::MimeInfo, gio, the MIME database); the desktop's opener, which the opener
# tests run (xdg-open, and the file types it asks: file); the windows as native Wayland clients
# of weston, nested on Xvfb (qt6-wayland, wl-paste reads the clipboard); each font family the
# package may bring (Liberation Sans in two versions, Arimo), and fc-scan to name them.
test_packages=("${package_packages[@]}" libgtest-dev clang-14 libclang-rt-14-dev lintian appstream
  desktop-file-utils groff-base mandoc imagemagick xvfb xdotool dbus at-spi2-core python3-pyatspi
  openbox x11-utils xclip util-linux dbus-daemon pkg-config libfuse3-dev fuse3 acl attr
  python3-pyte xdg-utils file libfile-mimeinfo-perl libglib2.0-bin shared-mime-info
  weston qt6-wayland wl-clipboard fonts-liberation2 fonts-liberation fonts-croscore fontconfig
  "${windows_packages[@]}")
