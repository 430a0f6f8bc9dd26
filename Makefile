# The two commands of the README. Both install what is missing first.
#   make run    build and start Korvane
#   make test   build, then run every test: the normal build, and a clang
#               build with AddressSanitizer, UndefinedBehaviorSanitizer and
#               the bounded fuzz runs

BUILD     ?= build
SANBUILD  ?= build-san
GENERATOR := -G Ninja

.PHONY: run test setup build build-san clean

setup:
	@scripts/setup-deps

build: setup
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD)

build-san: setup
	@[ -f $(SANBUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON -DKORVANE_BENCHMARKS=OFF
	@cmake --build $(SANBUILD)

# Without a display the sheet goes to a PDF instead of a window.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/korvane --export $(BUILD)/korvane-sheet.pdf && \
	  echo "No display: the default sheet is in $(BUILD)/korvane-sheet.pdf"; \
	else \
	  $(BUILD)/korvane; \
	fi

test: build build-san
	@status=0; \
	echo "== tests"; \
	ctest --test-dir $(BUILD) --output-on-failure -j2 || status=1; \
	echo "== tests with sanitizers and fuzzing"; \
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SANBUILD) --output-on-failure -j2 || status=1; \
	exit $$status

clean:
	rm -rf $(BUILD) $(SANBUILD)
