# Castle Run: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps build run test bench web clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# With no display the game runs its headless demo instead of opening a window.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: running the headless demo."; \
	  $(BUILD)/castlerun --headless --frames 600 $(ARGS); \
	else \
	  $(BUILD)/castlerun $(ARGS); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/castle_bench

# The game for the browser: build-web/index.html (serve the folder over HTTP and open it).
web:
	@./scripts/install-deps web
	./scripts/build-web build-web

clean:
	rm -rf $(BUILD) build-web
