# Thin front over CMake. `make run`, `make demo` and `make test` install what is missing first; under
# sudo only that installing runs as root, and the build, the tests and the program run as the user
# who called sudo (scripts/as-caller).
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
ARGS ?=
AS_CALLER = bash $(CURDIR)/scripts/as-caller

.PHONY: deps configure build run demo test bench check-asan check-asan-ci fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@$(AS_CALLER) cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev >/dev/null

build: configure
	@$(AS_CALLER) cmake --build $(BUILD_DIR) -j $(JOBS)

# `run` and `demo` build only what they run; `build` and `test` build everything.
run: configure
	@$(AS_CALLER) cmake --build $(BUILD_DIR) -j $(JOBS) --target run-programs
	@$(AS_CALLER) bash scripts/install-callback-handler $(BUILD_DIR)/src/platform/vantor-lumo-callback
	@$(AS_CALLER) $(BUILD_DIR)/src/vantor-lumo $(ARGS)

# The window on a fresh sample store of made-up apps, signed in to loopback fakes of the services,
# in a private folder that goes when the window closes.
demo: configure
	@$(AS_CALLER) cmake --build $(BUILD_DIR) -j $(JOBS) --target demo-programs
	@$(AS_CALLER) env BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/demo

test: build
	@cd $(BUILD_DIR) && $(AS_CALLER) ctest --output-on-failure -j $(JOBS)

bench: build
	@$(AS_CALLER) bash bench/run

# Leaks kept by third-party libraries for the whole process; a finding in the project's own code
# still fails its test. The runtime's reading of a loaded module's thread-local blocks misreads this
# C library's and makes the leak check crash at exit ("Tracer caught signal 11"), so it is left off.
SANITIZER_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan-third-party.supp UBSAN_OPTIONS=print_stacktrace=1 \
  ASAN_OPTIONS=intercept_tls_get_addr=0
ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -Wno-dev -DLUMO_SANITIZE=ON -DLUMO_BUILD_BENCH=OFF >/dev/null
# The tests of the parsers of outside input: catalogs, XLIFF, JSON, reports, URLs, MCP messages,
# property lists.
PARSER_TESTS = OrderedJSON*:CanonicalJSON*:SyncJSON*:Catalog*:ShippedCatalog*:StringCatalog*:RealCatalogs*:CatalogWrites*:XLIFF*:SalesReport*:Gzip*:ParsedURL*:URLBuilder*:MCPServerTest*:Appcast*:PublicStoreReadHints*

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder. Any
# finding fails its test.
check-asan: deps
	@$(ASAN_CONFIGURE)
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@cd $(ASAN_BUILD_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The part of check-asan that CI affords: the window tests, the parsers' tests and every fuzz
# target's seeds and findings.
check-asan-ci: deps
	@$(ASAN_CONFIGURE)
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target lumo_window_tests lumo_parser_tests lumo_fuzz_replay
	@cd $(ASAN_BUILD_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -R '^(lumo_window_tests|fuzz_replay)[.]' -LE locale
	@$(SANITIZER_ENV) $(ASAN_BUILD_DIR)/tests/lumo_parser_tests --gtest_brief=1 --gtest_filter='$(PARSER_TESTS)'

# Every fuzz target of fuzz/, built with clang under the sanitizers, run FUZZ_SECONDS each. Inputs
# that break one are saved in fuzz/findings/, which `make test` replays from then on.
fuzz: deps
	@JOBS=$(JOBS) bash fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD_DIR)
