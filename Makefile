# Thin front over CMake. `make run` and `make test` install what is missing first.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test bench check-asan clean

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

clean:
	@rm -rf $(BUILD_DIR)
