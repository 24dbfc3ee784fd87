# Castle Run: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
# Extra CMake settings, e.g. CMAKE_ARGS=-DCASTLE_WERROR=ON (what .ci/run passes).
CMAKE_ARGS ?=

.PHONY: all deps build run test bench fuzz perf soak web clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/Makefile
	@if [ -n "$(CMAKE_ARGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS)

# With no display the game runs its headless demo instead of opening a window.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: running the headless demo (home screen, level 1 to the castle gate)."; \
	  rm -rf $(BUILD)/demo-data; \
	  $(BUILD)/castlerun --headless --frames 1200 --data-dir $(BUILD)/demo-data \
	    --input assets/demo/level1.txt --screenshot $(BUILD)/demo.png $(ARGS); \
	else \
	  $(BUILD)/castlerun $(ARGS); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the benchmarks need Google Benchmark.
bench: deps $(BUILD)/Makefile
	cmake -S . -B $(BUILD) -DCASTLE_BENCH=ON $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target castle_bench
	$(BUILD)/castle_bench

# Speed in a window (Xvfb, software renderer) and headless, against the goals; see scripts/perf.
perf: deps $(BUILD)/Makefile
	cmake -S . -B $(BUILD) -DCASTLE_BENCH=ON $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target castlerun castle_bench
	/usr/bin/python3 scripts/perf --build $(BUILD)

# Every shipped level played with random input under ASan and UBSan, SOAK_FRAMES frames in all.
SOAK_FRAMES ?= 1000000
soak: deps
	/usr/bin/python3 scripts/soak --frames $(SOAK_FRAMES) --build $(BUILD)/soak

# Fuzzes every reader of outside input for FUZZ_SECONDS each (clang, libFuzzer, sanitizers).
FUZZ_SECONDS ?= 600
fuzz: deps
	@for t in fuzz/fuzz_*.cpp; do t=$$(basename $$t .cpp); \
	  sh scripts/fuzz $$t $(FUZZ_SECONDS) $(BUILD)/fuzz-clang $(BUILD)/fuzz-seeds || exit 1; done

# The game for the browser: build-web/index.html (serve the folder over HTTP and open it).
web:
	@./scripts/install-deps web
	./scripts/build-web build-web

clean:
	rm -rf $(BUILD) build-web
