# The commands of the README. Each installs what is missing first.
#   make run    build and start Korvane
#   make web    build the browser edition, build-web/korvane.html
#   make test   build, then run every test: the normal build, a clang
#               build with AddressSanitizer, UndefinedBehaviorSanitizer and
#               the bounded fuzz runs, and the browser edition against the
#               normal build
#   make test-package   build the Debian package twice, each in a fresh
#               chroot, and check it (same bytes, lintian, hardening, the
#               installed package's test); minutes, so not part of make test

BUILD     ?= build
SANBUILD  ?= build-san
WEBBUILD  ?= build-web
GENERATOR := -G Ninja
JOBS      ?= $(shell nproc)
# A test that sets no time of its own is stopped after this many seconds: a
# guard against a hang, far beyond what the slowest test takes when busy.
TEST_GUARD ?= 1500

.PHONY: run test test-package setup build build-san web clean

# build/ is compiled the way the Debian package is (debian/rules): Debian's
# flags with every hardening feature, and no build type's flags on top, so
# that the tests try the program the package ships.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all

setup:
	@scripts/setup-deps

# A tree configured before with other flags is configured again.
build: setup
	@eval "$$(dpkg-buildflags --export=sh)"; cxxflags="$$CXXFLAGS $$CPPFLAGS"; \
	if [ ! -f $(BUILD)/build.ninja ] || \
	   ! grep -qxF "CMAKE_CXX_FLAGS:STRING=$$cxxflags" $(BUILD)/CMakeCache.txt || \
	   ! grep -qxF "CMAKE_EXE_LINKER_FLAGS:STRING=$$LDFLAGS" $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=None \
	    -DCMAKE_CXX_FLAGS="$$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS"; \
	fi
	@cmake --build $(BUILD) -j $(JOBS)

build-san: setup
	@[ -f $(SANBUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON -DKORVANE_BENCHMARKS=OFF
	@cmake --build $(SANBUILD) -j $(JOBS)

# The browser edition is tested against the native program of $(BUILD). It
# compiles zlib from Debian's source of the version the desktop links,
# fetched once into a cache folder; a tree configured with another
# version's source is configured again.
web: setup build
	@zlib=$$(scripts/setup-deps --zlib-source) && \
	if [ ! -f $(WEBBUILD)/build.ninja ] || \
	   ! grep -qxF "KORVANE_ZLIB_SOURCE:PATH=$$zlib" $(WEBBUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(WEBBUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DKORVANE_NATIVE_BUILD=$(abspath $(BUILD)) \
	    -DKORVANE_ZLIB_SOURCE="$$zlib"; \
	fi
	@cmake --build $(WEBBUILD) -j $(JOBS)

# Without a display the sheet goes to a PDF instead of a window.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/korvane --export $(BUILD)/korvane-sheet.pdf && \
	  echo "No display: the default sheet is in $(BUILD)/korvane-sheet.pdf"; \
	else \
	  $(BUILD)/korvane; \
	fi

# The window tests run three times over, so that a fault that depends on
# timing or on the order of events shows here and not on a user's machine.
test: build build-san web
	@status=0; \
	for dir in $(BUILD) $(SANBUILD); do \
	  echo "== tests in $$dir"; \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure --timeout $(TEST_GUARD) -j$(JOBS) -LE qt || status=1; \
	  echo "== window tests in $$dir, three times over"; \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure --timeout $(TEST_GUARD) -j$(JOBS) -L qt --repeat until-fail:3 || status=1; \
	done; \
	echo "== tests of the browser edition in $(WEBBUILD)"; \
	ctest --test-dir $(WEBBUILD) --output-on-failure --timeout $(TEST_GUARD) -j$(JOBS) || status=1; \
	exit $$status

# The package as Debian's build daemons make it, twice, each in a fresh
# chroot and a folder of its own, and its installed-package test; see
# scripts/check-package.
test-package: setup
	@JOBS=$(JOBS) scripts/check-package $(BUILD)/package-check

clean:
	rm -rf $(BUILD) $(SANBUILD) $(WEBBUILD)
