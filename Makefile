# The two commands: `make run` plays the game, `make test` runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DLP_WERROR=ON
endif
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build clean sanitize sanitize-run bench format fuzz

run: build
	./$(BUILD)/littleparrot $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DLP_SANITIZE=ON -DLP_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS) --target littleparrot

# The bot plays every activity under the sanitizers; any finding fails.
sanitize-run: sanitize
	./tests/e2e/sanitize_run.sh build-asan

# libFuzzer targets (clang, ASan + UBSan) in their own build folder, each run FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DLP_FUZZ=ON -DLP_BUILD_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	./tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-asan build-fuzz
