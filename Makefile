# The front door: every target first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)
BUILD_DIR := build

.PHONY: deps configure build build-clang play test bench test-asan fuzz soak mutants clean web play-web test-web

deps:
	@scripts/setup-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole tree (game, tests, benchmarks) with clang instead of g++, warnings as errors as
# there, in build-clang/; a check that the code keeps to the language both compilers take.
build-clang: deps
	@CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-clang -j $(JOBS)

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

# The game as a web page in build-web/ (Debian's emscripten; its C libraries are built once from
# Debian's source packages into ~/.cache/rooftops-web by scripts/build-web-deps). Emscripten's
# own tools find their node modules only through NODE_PATH.
WEB_DIR := build-web
WEB_ENV := NODE_PATH=/usr/share/nodejs
web:
	@scripts/setup-deps web
	@deps=$$(scripts/build-web-deps | tail -n 1) && \
		$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DROOFTOPS_WEB_DEPS="$$deps" >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

# Serves the page on 127.0.0.1 (a free port) and prints the address to open.
play-web: web
	@tests/web/run serve $(WEB_DIR)

# The browser tests: the page in Debian's headless Chromium, driven by puppeteer-core.
test-web: web
	@tests/web/run test $(WEB_DIR)

clean:
	rm -rf $(BUILD_DIR) build-asan build-clang build-fuzz build-mutants $(WEB_DIR)
