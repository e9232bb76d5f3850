# The front door: every target first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)
BUILD_DIR := build

.PHONY: deps configure build play test bench test-asan fuzz soak mutants clean

deps:
	@scripts/setup-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	@$(BUILD_DIR)/rooftops

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-benchmarks $(BUILD_DIR)

# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Leak
# checks are off only for the `window` label, whose leaks lie in Mesa's unloaded driver (see
# tests/sanitizers/lsan.supp).
ASAN_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@$(ASAN_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE window
	@$(ASAN_ENV) ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure \
		-j $(JOBS) -L window

# libFuzzer targets (clang, address and undefined-behaviour sanitizers) in build-fuzz/, each
# run for FUZZ_SECONDS; see fuzz/run-fuzzers.
FUZZ_SECONDS ?= 600
fuzz: deps
	@cmake -S . -B build-fuzz -DROOFTOPS_FUZZ=ON -DCMAKE_BUILD_TYPE= \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Long autoplay run with memory, pool and log figures (not part of the tests).
SOAK_STAGES ?= 2000
soak: build
	@bench/soak.sh $(BUILD_DIR)/rooftops $(SOAK_STAGES)

# Plants each fault of tests/mutants.txt in a scratch copy (build-mutants/) and checks that
# the suite catches it; takes minutes, so it is not part of `make test`.
mutants: deps
	@scripts/mutants --jobs $(JOBS)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-mutants
