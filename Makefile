# make test: install what is missing, build, run every test.
# make demo: install what is missing, build, run vexo on an example grammar with a sample sentence.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test sanitize bench clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same code under AddressSanitizer and UndefinedBehaviorSanitizer, on plain allocation.
sanitize: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DVEXO_GC=OFF -DVEXO_SANITIZE=ON -DVEXO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan
