# Thin front over CMake. `make run` and `make test` install what is missing first.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test bench check-asan fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/install-callback-handler $(BUILD_DIR)/src/platform/vantor-lumo-callback
	@$(BUILD_DIR)/src/vantor-lumo $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash bench/run

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder. Any
# finding fails its test.
check-asan: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -Wno-dev -DLUMO_SANITIZE=ON -DLUMO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every fuzz target of fuzz/, built with clang under the sanitizers, run FUZZ_SECONDS each. Inputs
# that break one are saved in fuzz/findings/, which `make test` replays from then on.
fuzz: deps
	@JOBS=$(JOBS) bash fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD_DIR)
