# The two commands of the README. Both install what is missing first.
#   make run    build and start Korvane
#   make test   build, then run every test: the normal build, and a clang
#               build with AddressSanitizer, UndefinedBehaviorSanitizer and
#               the bounded fuzz runs

BUILD     ?= build
SANBUILD  ?= build-san
GENERATOR := -G Ninja
JOBS      ?= $(shell nproc)

.PHONY: run test setup build build-san clean

setup:
	@scripts/setup-deps

build: setup
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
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
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure -j$(JOBS) -LE qt || status=1; \
	  echo "== window tests in $$dir, three times over"; \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $$dir --output-on-failure -j$(JOBS) -L qt --repeat until-fail:3 || status=1; \
	done; \
	exit $$status

clean:
	rm -rf $(BUILD) $(SANBUILD)
