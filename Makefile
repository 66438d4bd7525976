# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR   ?= build
ASAN_DIR    ?= build-asan
BENCH_DIR   ?= build-release
CMAKE       ?= cmake
GENERATOR   ?= Ninja
JOBS        ?= $(shell nproc)

.PHONY: all deps bench-deps configure build run test test-asan bench format clean

all: build

deps:
	@scripts/install-deps.sh packages-build.txt

bench-deps: deps
	@scripts/install-deps.sh packages-bench.txt

$(BUILD_DIR)/build.ninja: | deps
	$(CMAKE) -S . -B $(BUILD_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

# Until the window exists, this shows the command-line program's help.
run: build
	$(BUILD_DIR)/src/app/tolvane-cli --help

# Every test, headless: first the GUI-free libraries under AddressSanitizer and UBSan, then the
# normal build, whose CTest summary ends the output.
test: test-asan build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@[ -f $(ASAN_DIR)/build.ninja ] || $(CMAKE) -S . -B $(ASAN_DIR) -G $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_WERROR=ON
	$(CMAKE) --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: bench-deps
	@[ -f $(BENCH_DIR)/build.ninja ] || $(CMAKE) -S . -B $(BENCH_DIR) -G $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BENCH_DIR) -j $(JOBS)
	bench/run-benchmarks.sh $(BENCH_DIR)

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR)
