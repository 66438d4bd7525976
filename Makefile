# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR   ?= build
ASAN_DIR    ?= build-asan
BENCH_DIR   ?= build-release
CMAKE       ?= cmake
GENERATOR   ?= Ninja
JOBS        ?= $(shell nproc)

FUZZ_DIR    ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: all deps bench-deps fuzz-deps package-deps configure build run test test-asan bench fuzz \
        package format clean

all: build

deps:
	@scripts/install-deps.sh packages-build.txt

bench-deps: deps
	@scripts/install-deps.sh packages-bench.txt

fuzz-deps: deps
	@scripts/install-deps.sh packages-fuzz.txt

package-deps: deps
	@scripts/install-deps.sh packages-package.txt

$(BUILD_DIR)/build.ninja: | deps
	$(CMAKE) -S . -B $(BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON -DTOLVANE_GUI=ON \
	    -DTOLVANE_BENCH=ON

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

# Starts the window program.
run: build
	$(BUILD_DIR)/src/app/tolvane

# Every test, headless: first the GUI-free libraries under AddressSanitizer and UBSan, then the
# normal build (which compiles the benchmarks too, without running them), whose CTest summary
# ends the output.
test: test-asan build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@[ -f $(ASAN_DIR)/build.ninja ] || $(CMAKE) -S . -B $(ASAN_DIR) -G $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_GUI=OFF -DTOLVANE_WERROR=ON
	$(CMAKE) --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: bench-deps
	@[ -f $(BENCH_DIR)/build.ninja ] || $(CMAKE) -S . -B $(BENCH_DIR) -G $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BENCH_DIR) -j $(JOBS)
	bench/run-benchmarks.sh $(BENCH_DIR)

# The Debian package of the normal build: $(BUILD_DIR)/tolvane_VERSION_ARCH.deb.
package: package-deps build
	cd $(BUILD_DIR) && cpack -G DEB

# Runs the HTML tokenizer fuzzer for FUZZ_SECONDS (clang, libFuzzer, ASan, UBSan).
fuzz: fuzz-deps
	@[ -f $(FUZZ_DIR)/build.ninja ] || CXX=clang++ $(CMAKE) -S . -B $(FUZZ_DIR) -G $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_FUZZ=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(FUZZ_DIR) -j $(JOBS) --target html_tokenizer_fuzzer
	mkdir -p fuzz-corpus
	$(FUZZ_DIR)/fuzz/html_tokenizer_fuzzer fuzz-corpus fuzz/seeds -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=4096 -print_final_stats=1

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(FUZZ_DIR)
