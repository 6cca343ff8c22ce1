# make test: install what is missing, build, run every test.
# make demo: install what is missing, build, run vexo on an example grammar with a sample sentence.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test sanitize bench demo fuzz clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# vexo on the example expression grammar with its sample sentence; the scanner and the parser
# are written to examples/expression.g.m.
demo: build
	@$(BUILD)/frontend/vexo examples/expression.g < examples/expression.txt

# The same code under AddressSanitizer and UndefinedBehaviorSanitizer, on plain allocation.
sanitize: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DVEXO_GC=OFF -DVEXO_SANITIZE=ON -DVEXO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The fuzz campaign: FUZZ_RUNS executions in all, in jobs of FUZZ_JOB_RUNS run by FUZZ_JOBS
# processes at a time, from the seeds of the end-to-end cases and examples and the kept corpus.
# What it finds is saved as crash-*, timeout-*, oom-* or slow-unit-* files in $(BUILD)-fuzz,
# and each job's log as fuzz-W-J.log; the total of executions is printed at the end.
FUZZ_RUNS ?= 10000000
FUZZ_JOB_RUNS ?= 200000
FUZZ_JOBS ?= 4
fuzz:
	@tools/install-deps fuzz
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_FUZZ=ON -DVEXO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_pipeline
	@tools/fuzz-seeds $(BUILD)-fuzz/seeds
	@mkdir -p $(BUILD)-fuzz/corpus
	@tools/fuzz-campaign $(BUILD)-fuzz $(FUZZ_RUNS) $(FUZZ_JOB_RUNS) $(FUZZ_JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
