# Thunderhold's commands. Each one installs what is missing first, then builds
# through the CMake presets (CMakePresets.json) into build/<preset>/.
#
#   make play        build the browser game and serve it (PORT=8080), printing the address
#   make test        every suite: debug, AddressSanitizer, WebAssembly build + smoke, browser
#   make sim         bot runs at full speed (release build)
#   make balance     the balance lab: many bot runs, report in artifacts/balance/
#   make bench       the speed table (release and WebAssembly builds)
#   make fuzz        each fuzz target for FUZZ_SECONDS (60) on the clang build
#   make wasm        the WebAssembly build and its smoke check
#   make check-data  validate data/*.json
#   make clean       remove the preset build folders

SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
.DEFAULT_GOAL := help

JOBS ?= $(shell nproc)
CTEST_FLAGS := --output-on-failure -j$(JOBS)
# Runs a recipe step and says how long it took.
timed = start=$$(date +%s); $(1); echo "== $(2): $$(( $$(date +%s) - start ))s"

.PHONY: help deps play test test-debug test-asan sim balance bench wasm check-data clean \
        build-debug build-release build-asan build-wasm configure-release web test-web test-engines

help:
	@sed -n '4,13p' Makefile | sed 's/^# //'

deps:
	@bash tools/install-deps.sh

# --- builds --------------------------------------------------------------------

build-debug build-release build-asan: build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j$(JOBS)

# Debian's emcc runs on the machine's node, which finds emscripten's JS
# dependencies only through NODE_PATH.
build-wasm wasm: export NODE_PATH := /usr/share/nodejs
build-wasm: deps
	cmake --preset wasm >/dev/null
	cmake --build --preset wasm -j$(JOBS)

# --- the commands --------------------------------------------------------------

# The browser game: the WebAssembly core copied into the client, which is
# type-checked and bundled into web/dist/, then served on every interface.
PORT ?= 8080
web: build-wasm
	cd web && node scripts/copy-core.mjs ../build/wasm && npx tsc --noEmit && npx vite build --logLevel warn && \
	  node scripts/compress.mjs dist

play: web
	cd web && node serve.mjs --port $(PORT)

test:
	@$(call timed,$(MAKE) --no-print-directory deps,deps)
	@$(call timed,$(MAKE) --no-print-directory test-debug,debug build + tests)
	@$(call timed,$(MAKE) --no-print-directory test-asan,asan build + tests)
	@$(call timed,$(MAKE) --no-print-directory fuzz-smoke,fuzz build + smoke)
	@$(call timed,$(MAKE) --no-print-directory wasm,wasm build + smoke)
	@$(call timed,$(MAKE) --no-print-directory test-web,browser build + suite)
	@$(call timed,$(MAKE) --no-print-directory test-engines,webkit and firefox smoke)
	@echo "make test: all suites passed"

test-debug: build-debug
	ctest --preset debug $(CTEST_FLAGS)

test-asan: build-asan
	ctest --preset asan $(CTEST_FLAGS)

wasm: build-wasm
	node --no-experimental-fetch tools/wasm-smoke.mjs build/wasm/thunderhold_web.mjs
	node --no-experimental-fetch tools/wasm-smoke.mjs build/wasm/thunderhold_tools.mjs

# The browser suite: headless chromium plays the built game; screenshots go to artifacts/.
test-web: web
	cd web && node --test --test-reporter=spec tests/

# The smoke play of the player's page in WebKit (WebKitGTK's MiniBrowser over WebDriver) and
# Firefox ESR (WebDriver BiDi through puppeteer-core), on a display from xvfb-run.
test-engines: web
	cd web && xvfb-run -a node --test --test-reporter=spec --test-concurrency=1 engines/

# sim and bench build only the program they run.
configure-release: deps
	cmake --preset release >/dev/null

sim: configure-release
	cmake --build --preset release -j$(JOBS) --target thunderhold
	./build/release/thunderhold sim --runs 3 --seed 1 --save-dir build/sim-save

# The balance lab: the bot over many seeds and the three strategies, one process per core,
# and the report with its charts in artifacts/balance/ (BALANCE_FLAGS passes options, see
# tools/balance/lab.mjs; e.g. BALANCE_FLAGS="--plan balanced=8x70").
BALANCE_FLAGS ?=
balance: configure-release
	cmake --build --preset release -j$(JOBS) --target thunderhold
	node tools/balance/lab.mjs --jobs $(JOBS) $(BALANCE_FLAGS)
	node tools/balance/shoot.mjs artifacts/balance || true
	@echo "balance report: artifacts/balance/index.html"

# The speed table: the release benchmarks and the WebAssembly core measured in one run and printed
# as one table (bench/bench-table.mjs); BEFORE=DIR adds an earlier build's column. The whole
# Google Benchmark program (soak included, a few minutes): ./build/release/th_bench
BEFORE ?=
bench: configure-release web
	cmake --build --preset release -j$(JOBS) --target th_bench thunderhold
	node --no-experimental-fetch bench/bench-table.mjs --native build/release --wasm build/wasm \
	  --dist web/dist $(if $(BEFORE),--before $(BEFORE))

check-data: build-debug
	./build/debug/thunderhold check-data data

clean:
	rm -rf build/debug build/release build/asan build/wasm build/sim-save build/fuzz

# --- fuzzing -------------------------------------------------------------------

# The libFuzzer targets in fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer).
# fuzz-smoke, part of make test, runs each from the corpus in fuzz/corpus/ for a fixed number
# of inputs with a fixed seed. make fuzz runs each for FUZZ_SECONDS and keeps the inputs it
# learns in build/fuzz/corpus/ for the next time. The targets that play the game (script_runner,
# replay_reader, bridge_calls, and data_loader for what it accepts) run far fewer inputs a
# second. An input that fails is saved in build/fuzz/crashes/: add it to fuzz/corpus/TARGET/
# once it is fixed.
.PHONY: build-fuzz fuzz-smoke fuzz
FUZZ_SECONDS ?= 60

build-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j$(JOBS)

# fuzz_run TARGET WORKDIR OPTIONS: runs fuzz_TARGET on fuzz/corpus/TARGET (read only) and
# WORKDIR/TARGET (where new inputs go); its log is build/fuzz/TARGET.log.
fuzz_run = mkdir -p $(2)/$(1) build/fuzz/crashes && \
  if ./build/fuzz/fuzz_$(1) $(3) -dict=fuzz/$(1).dict -artifact_prefix=build/fuzz/crashes/$(1)- \
       $(2)/$(1) fuzz/corpus/$(1) >build/fuzz/$(1).log 2>&1; then \
    echo "fuzz_$(1): $$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' build/fuzz/$(1).log)s, no problem found"; \
  else tail -n 30 build/fuzz/$(1).log; \
    echo "fuzz_$(1) FAILED: log in build/fuzz/$(1).log, the input in build/fuzz/crashes/"; exit 1; fi

fuzz-smoke: build-fuzz
	@rm -rf build/fuzz/smoke
	@$(call fuzz_run,save_file,build/fuzz/smoke,-seed=1 -runs=10000 -max_total_time=30)
	@$(call fuzz_run,data_loader,build/fuzz/smoke,-seed=1 -runs=1000 -max_total_time=30)
	@$(call fuzz_run,script_parser,build/fuzz/smoke,-seed=1 -runs=20000 -max_total_time=30)
	@$(call fuzz_run,script_runner,build/fuzz/smoke,-seed=1 -runs=300 -max_total_time=30)
	@$(call fuzz_run,replay_reader,build/fuzz/smoke,-seed=1 -runs=1000 -max_total_time=30)
	@$(call fuzz_run,bridge_calls,build/fuzz/smoke,-seed=1 -runs=300 -max_total_time=30 -close_fd_mask=1)

fuzz: build-fuzz
	@$(call fuzz_run,save_file,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS))
	@$(call fuzz_run,data_loader,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS))
	@$(call fuzz_run,script_parser,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS))
	@$(call fuzz_run,script_runner,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS))
	@$(call fuzz_run,replay_reader,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS))
	@$(call fuzz_run,bridge_calls,build/fuzz/corpus,-max_total_time=$(FUZZ_SECONDS) -close_fd_mask=1)
