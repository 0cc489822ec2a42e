# The Debian packages each command needs; sourced by run.sh and test.sh.
build_packages=(cmake g++ ninja-build qt6-base-dev libgl-dev fonts-urw-base35 fonts-dejavu-core)
test_packages=("${build_packages[@]}" libgtest-dev clang-14 libclang-rt-14-dev)
