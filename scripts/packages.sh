# The Debian packages each command needs; sourced by run.sh and test.sh.
build_packages=(cmake g++ ninja-build qt6-base-dev libgl-dev fonts-urw-base35 fonts-dejavu-core
  pkgconf libxcb1-dev libwayland-dev)
# The package's dependencies come from dpkg-shlibdeps (dpkg-dev).
package_packages=("${build_packages[@]}" dpkg-dev)
# The package tests (lintian, AppStream, desktop file, man pages, icon sizes) and the
# screen-reader test (Xvfb, D-Bus, the AT-SPI bus, pyatspi, keys sent with xdotool); the late
# write error test (a FUSE file system of its own); the access list test (setfacl, setfattr);
# the desktop's opener, which the opener tests run (xdg-open, and the file types it asks).
test_packages=("${package_packages[@]}" libgtest-dev clang-14 libclang-rt-14-dev lintian appstream
  desktop-file-utils groff-base mandoc imagemagick xvfb xdotool dbus at-spi2-core python3-pyatspi
  openbox x11-utils util-linux dbus-daemon pkg-config libfuse3-dev fuse3 acl attr
  g++-mingw-w64-x86-64-posix xdg-utils file shared-mime-info)
