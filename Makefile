# Entry points: `make test` and `make demo`; `make test-sanitize` for the ASan/UBSan run;
# `make bench` for the script workloads against the reference interpreters.
JOBS ?= $(shell nproc)
BUILD ?= build
BENCH_BUILD ?= build-bench
SAN_BUILD ?= build-sanitize

.PHONY: all setup build test test-sanitize bench demo clean

all: build

setup:
	@./scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

$(SAN_BUILD)/build.ninja: | setup
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORIM_SANITIZE=ON

# The script suite's second run with the quick paths off is left to `make test`: under the
# sanitizers the randomized differential test covers both paths, and the suite's second run would
# cost about a third of this run's test time.
test-sanitize: setup $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j $(JOBS) --output-on-failure -E '^script_tokens\.'

bench: setup
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zorim_script_host
	@./bench/install_references.sh
	python3 bench/run_bench.py --host $(BENCH_BUILD)/zorim_script_host

# demohost and the one plug-in its page loads: the demonstration needs none of the test programs.
DEMO_TARGETS = demohost zorim_bignum

# demohost exits with 1 after its page by design (no at_exit): the page's last line decides.
demo: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@cd $(BUILD) && ./demohost > demo.html; cat demo.html; \
	  tail -c 15 demo.html | grep -qx '</body></html>' || { echo "demo: the page is incomplete" >&2; exit 1; }

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD)
