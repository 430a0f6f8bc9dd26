# The two commands of the README. Both install what is missing first.
#   make run    build and start Korvane
#   make test   build, then run every test: the normal build, and a clang
#               build with AddressSanitizer, UndefinedBehaviorSanitizer and
#               the bounded fuzz runs
#   make test-package   build the Debian package twice, from two folders, and
#               check it (bytes alike, lintian, hardening); slow, so apart

BUILD     ?= build
SANBUILD  ?= build-san
GENERATOR := -G Ninja
JOBS      ?= $(shell nproc)

.PHONY: run test test-package setup build build-san clean

# build/ is compiled the way the Debian package is (debian/rules): Debian's
# flags with every hardening feature, and no build type's flags on top, so
# that the tests try the program the package ships.
DEB_BUILD_MAINT_OPTIONS ?= hardening=+all
export DEB_BUILD_MAINT_OPTIONS

setup:
	@scripts/setup-deps

build: setup
	@[ -f $(BUILD)/build.ninja ] || { eval "$$(dpkg-buildflags --export=sh)" && \
	    CXXFLAGS="$$CXXFLAGS $$CPPFLAGS" cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=None; }
	@cmake --build $(BUILD) -j $(JOBS)

build-san: setup
	@[ -f $(SANBUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON -DKORVANE_BENCHMARKS=OFF
	@cmake --build $(SANBUILD) -j $(JOBS)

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
test: build build-san
	@status=0; \
	for dir in $(BUILD) $(SANBUILD); do \
	  echo "== tests in $$dir"; \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure -j$(JOBS) -LE 'qt|package' || status=1; \
	  echo "== window tests in $$dir, three times over"; \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure -j$(JOBS) -L qt --repeat until-fail:3 || status=1; \
	done; \
	exit $$status

# The package as dpkg-buildpackage makes it, twice, each in a copy of the
# tree in a folder of its own; see scripts/check-package.
test-package: build
	@ctest --test-dir $(BUILD) --output-on-failure -L package

clean:
	rm -rf $(BUILD) $(SANBUILD)
