# The two commands a newcomer needs: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
GENE    ?= NUKL.DNA
ARGS    ?=

.PHONY: all deps build run test unit sanitize fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# Starts the window on the default gene in pool/, a working folder made from samples/ on first
# run, so that record logs and saved genes never land in the source tree.
run: build
	@scripts/run-pool $(BUILD)/codon-garden $(GENE) $(ARGS)

# Every test: unit and end-to-end tests, the window under Xvfb, the sanitizer build and a
# bounded fuzz run.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) sanitize
	$(MAKE) fuzz
	$(MAKE) web-test

unit: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

sanitize: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DCODON_SANITIZE=ON -DCODON_WITH_BENCH=OFF
	cmake --build $(BUILD)-asan -j$(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS) -LE window

FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODON_FUZZ=ON \
	  -DCODON_WITH_SDL=OFF -DCODON_WITH_TESTS=OFF -DCODON_WITH_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j$(JOBS) --target fuzz_targets
	scripts/run-fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/codon_bench

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz

# The browser build: a static site in $(WEB_BUILD)/site, served on 127.0.0.1:$(PORT) by `make
# serve` (PORT=N on the command line), and its tests in headless Chromium.
WEB_BUILD ?= build-web
PORT      ?= 8080

.PHONY: web serve web-test

web: build
	@scripts/build-web $(BUILD) $(WEB_BUILD)

serve: web
	@scripts/serve-web $(WEB_BUILD)/site $(PORT)

web-test: web
	@scripts/test-web $(BUILD) $(WEB_BUILD)
