# Two commands on a fresh Debian 12 machine: `make run` and `make test`.
JOBS     ?= $(shell nproc)
GENERATOR = -G Ninja
LAUNCHER  = $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps test-deps release debug run test bench fuzz screenshot clean

# What the program needs; the tests' and benchmarks' own set-up comes with test-deps.
deps:
	@tools/install-deps.sh

test-deps:
	@tools/install-deps.sh --tests

release: deps
	cmake -S . -B build-release $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DTALVOR_TESTS=OFF
	cmake --build build-release -j $(JOBS)

debug: test-deps
	cmake -S . -B build $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DTALVOR_SANITIZE=ON
	cmake --build build -j $(JOBS)

run: release
	build-release/bin/Talvor

test: debug
	testing/run-tests.sh build

bench: test-deps
	cmake -S . -B build-bench $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DTALVOR_BENCH=ON -DTALVOR_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

# Each fuzz target for SECONDS seconds (clang and libFuzzer are installed on first use). Not part of CI.
SECONDS ?= 60
fuzz: deps
	@tools/install-fuzz-deps.sh
	cmake -S . -B build-fuzz $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVOR_FUZZ=ON -DTALVOR_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	fuzz/run-fuzzers.sh build-fuzz $(SECONDS)

screenshot: debug
	cmake --build build --target screenshot

clean:
	rm -rf build build-release build-bench build-fuzz
