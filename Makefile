# Velmora: make run | make build | make test | make fuzz | make bench
JOBS ?= $(shell nproc)
# ccache hits across checkouts of the tree in other folders (the debug builds' working folder is
# left out of the hash: only the debug information's paths would name the other checkout)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
BUILD_DIR := build
TEST_DIR := build-test
FUZZ_DIR := build-fuzz
BENCH_DIR := build-bench

.PHONY: run display build test test-build fuzz bench deps clean

deps:
	@scripts/install-deps

# The release build: what users run.
CONFIGURE_BUILD = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: deps
	@$(CONFIGURE_BUILD)
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The display is looked for before anything is built.
run: display
	@$(MAKE) --no-print-directory build
	@$(BUILD_DIR)/bin/Velmora

display:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run needs a display. Without one, build the program and run it under a virtual display instead:"; \
	  echo ""; \
	  echo "    make build && xvfb-run -a -s '-screen 0 1600x1000x24' $(BUILD_DIR)/bin/Velmora"; \
	  exit 1; \
	fi

test-build: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
	  -DVELMORA_TESTS=ON -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The tests also read the photo corpus with the release build's exifdump (only that tool and the
# libraries it needs are built in build/), so that what users run is tested, not only the sanitizer build.
test: test-build
	@$(CONFIGURE_BUILD)
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target exifdump
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELMORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@echo "Fuzz targets are in $(FUZZ_DIR)/bin, e.g. $(FUZZ_DIR)/bin/fuzz_imagekit <work folder> fuzz/imagekit/seeds; maker-note targets cut their seeds with -make_seeds=<folder>"

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@scripts/run-benches $(BENCH_DIR)/bin

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(FUZZ_DIR) $(BENCH_DIR)
