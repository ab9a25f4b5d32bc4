# The two commands a newcomer needs: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
GENE    ?= NUKL.DNA
ARGS    ?=
PREFIX  ?= /usr/local

# The program alone: no tests, no benchmarks, so that running needs only run-time packages.
RUN_CONFIG  = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODON_WITH_TESTS=OFF -DCODON_WITH_BENCH=OFF
# `make test` (and so CI) passes REQUIRE_TEST_TOOLS=ON: a tool that a test drives (strace, Xvfb,
# xdotool, ...) missing then stops the configuration with its name rather than leaving the test
# out. A developer's own `make build` or `make unit` may go without them.
REQUIRE_TEST_TOOLS ?= OFF
TEST_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODON_WITH_TESTS=ON -DCODON_WITH_BENCH=ON \
  -DCODON_REQUIRE_TEST_TOOLS=$(REQUIRE_TEST_TOOLS)

.PHONY: all deps deps-run build build-run run test unit sanitize fuzz bench install uninstall package clean doc-pictures

all: build

# `make test` installs the packages once and tells the makes it starts so (CODON_DEPS_DONE=1),
# and that the native build is done (CODON_NATIVE_BUILT=1), so that no stage does either again.
deps:
	@[ "$(CODON_DEPS_DONE)" = 1 ] || scripts/install-deps

deps-run:
	@[ "$(CODON_DEPS_DONE)" = 1 ] || scripts/install-deps run

# Configured each time with its own options, so that `make run` after `make test` (or before)
# builds what it needs in the same folder.
build-run: deps-run
	cmake -S . -B $(BUILD) $(RUN_CONFIG)
	cmake --build $(BUILD) -j$(JOBS) --target codon-garden

build: deps
	cmake -S . -B $(BUILD) $(TEST_CONFIG)
	cmake --build $(BUILD) -j$(JOBS)

# Starts the window on the default gene in pool/, a working folder made from samples/ on first
# run, so that record logs and saved genes never land in the source tree.
run: build-run
	@scripts/run-pool $(BUILD)/codon-garden $(GENE) $(ARGS)

# Every test: unit and end-to-end tests, the window under Xvfb, the install into a scratch
# prefix and the Debian package, each benchmark once, the sanitizer build, a bounded fuzz run and
# the browser build; each stage says how long it took.
STAGE_MAKE = $(MAKE) --no-print-directory CODON_DEPS_DONE=1
test:
	@scripts/stage "packages" scripts/install-deps
	@scripts/stage "native build" $(STAGE_MAKE) REQUIRE_TEST_TOOLS=ON build
	@scripts/stage "native tests" sh -c 'cd $(BUILD) && ctest --output-on-failure -j$(JOBS)'
	@scripts/stage "sanitizer build and tests" $(STAGE_MAKE) sanitize
	@scripts/stage "fuzzing" $(STAGE_MAKE) fuzz
	@scripts/stage "browser build and tests" $(STAGE_MAKE) CODON_NATIVE_BUILT=1 web-test

unit: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The exhaustive tests run every 7th case here (CODON_SWEEP_STRIDE): each costs many times more
# under the sanitizers, and the normal build runs them whole.
sanitize: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DCODON_SANITIZE=ON -DCODON_WITH_BENCH=OFF \
	  -DCODON_SWEEP_STRIDE=7
	cmake --build $(BUILD)-asan -j$(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE 'window|install'

FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODON_FUZZ=ON \
	  -DCODON_WITH_SDL=OFF -DCODON_WITH_TESTS=OFF -DCODON_WITH_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j$(JOBS) --target fuzz_targets
	scripts/run-fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/codon_bench

# Redraws the documents' pictures that the program makes from a bundled gene (docs/creature.png,
# docs/explain.png, the latter the same as the picture tests' golden), after a change meant to
# change them.
doc-pictures: build-run
	@scripts/draw-doc-pictures $(BUILD)/codon-garden docs

# `make install PREFIX=...` installs the program, its man page, desktop entry, icons, gene-file
# type, software-centre listing, completion, samples and documentation (default /usr/local;
# DESTDIR is honoured for staging). `make uninstall PREFIX=...` removes what the last install
# into that prefix wrote.
install: build-run
	cmake --build $(BUILD) -j$(JOBS) --target codon_install_files
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -DCODON_PREFIX=$(PREFIX) -DCODON_RECORDS=$(BUILD)/installed -P cmake/uninstall.cmake.in

# The Debian packages in $(BUILD)/, by CPack: codon-garden and codon-garden-window. Install them
# with apt install ./codon-garden_VERSION_ARCH.deb (dpkg -i would leave their dependencies out).
package: build-run
	cmake --build $(BUILD) -j$(JOBS) --target codon_install_files
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz

# The browser build: a static site in $(WEB_BUILD)/site, served on 127.0.0.1:$(PORT) by `make
# serve` (PORT=N on the command line), and its tests in headless Chromium.
WEB_BUILD ?= build-web
PORT      ?= 8080

.PHONY: web serve web-test

# After `make test`'s own native build, the page's build uses it as it is.
web: $(if $(filter 1,$(CODON_NATIVE_BUILT)),,build)
	@scripts/build-web $(BUILD) $(WEB_BUILD)

serve: web
	@scripts/serve-web $(WEB_BUILD)/site $(PORT)

web-test: web
	@scripts/test-web $(BUILD) $(WEB_BUILD)
