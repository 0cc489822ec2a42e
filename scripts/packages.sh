# The Debian packages each command needs; sourced by run.sh and test.sh.
build_packages=(cmake g++ ninja-build qt6-base-dev libgl-dev fonts-urw-base35 fonts-dejavu-core)
# The frame test runs the windows on Xvfb under openbox (xprop reads what it announces);
# the desktop file is checked by desktop-file-validate; setpriv comes with util-linux; the
# file manager call runs on a session bus of its own (dbus-run-session).
test_packages=("${build_packages[@]}" libgtest-dev xvfb openbox x11-utils desktop-file-utils
  util-linux dbus-daemon)
