# tarvok: make run | make test | make build | make soak | make bench | make windows
# Everything is set up on first use by scripts/setup.sh (Debian 12, as root).

BUILD_DIR ?= build
WINDOWS_BUILD_DIR ?= build-windows
JOBS ?= $(shell nproc)
XVFB_RUN := xvfb-run -a -s "-screen 0 1920x1080x24"

.PHONY: all setup build run test soak bench windows

all: build

setup:
	@scripts/setup.sh

# Configure only when the build dir is new or the deps prefix moved; Ninja and
# CMake's own checks take care of everything else.
build: setup
	@prefix=$$(scripts/setup.sh --prefix); \
	if ! grep -qsx "TARVOK_DEPS_DIR:PATH=$$prefix" $(BUILD_DIR)/CMakeCache.txt || [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DTARVOK_DEPS_DIR="$$prefix" >/dev/null || exit 1; \
	fi
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game reads assets/ and writes settings.cfg relative to the working
# directory: run it from the repository root.
run: build
	./$(BUILD_DIR)/tarvok

# Unit, scenario, black-box and fuzz tests all run under ctest. Scenario tests
# open real windows, so without a display they get a virtual one. Software GL
# (llvmpipe) starts a thread per core in every window: with tests running side
# by side, two each are plenty.
# The sanitizer soak runs first so that the last summary is the main one.
test: build
	@$(MAKE) --no-print-directory soak
	@export LP_NUM_THREADS=$${LP_NUM_THREADS:-2}; cd $(BUILD_DIR) && if [ -n "$$DISPLAY" ]; then \
		ctest --output-on-failure -j $(JOBS); \
	else \
		$(XVFB_RUN) ctest --output-on-failure -j $(JOBS); \
	fi

# The soak run: the whole game for 100,000+ frames in a separate build under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, linked against
# GLFW and raylib built with the same sanitizers (a second prefix in the deps
# cache, built on first use), so that a fault inside them fails the soak too.
# The loader fuzzers (fuzz/loader_*.cpp) run in the same build, beside it.
SOAK_BUILD_DIR ?= build-asan
soak:
	@scripts/setup.sh --sanitized
	@prefix=$$(scripts/setup.sh --sanitized-prefix); \
	if ! grep -qsx "TARVOK_DEPS_DIR:PATH=$$prefix" $(SOAK_BUILD_DIR)/CMakeCache.txt || [ ! -f $(SOAK_BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(SOAK_BUILD_DIR) -G Ninja -DTARVOK_DEPS_DIR="$$prefix" -DTARVOK_SANITIZE=ON >/dev/null || exit 1; \
	fi
	@cmake --build $(SOAK_BUILD_DIR) -j $(JOBS) --target soak_tests loader_fuzzers
	@cd $(SOAK_BUILD_DIR) && if [ -n "$$DISPLAY" ]; then \
		ctest --output-on-failure -j $(JOBS) -L soak; \
	else \
		$(XVFB_RUN) ctest --output-on-failure -j $(JOBS) -L soak; \
	fi

# The frame benchmarks draw through a real window: without a display they get
# a virtual one, where Mesa's software rasteriser does the drawing.
bench: build
	@if [ ! -x $(BUILD_DIR)/tarvok_bench ]; then echo "no benchmarks yet (bench/*.cpp)"; \
	elif [ -n "$$DISPLAY" ]; then ./$(BUILD_DIR)/tarvok_bench; \
	else $(XVFB_RUN) ./$(BUILD_DIR)/tarvok_bench; fi

# Windows x64 package, cross-built with mingw-w64: out/tarvok-windows-x64.zip.
# scripts/setup-windows.sh cross-builds GLFW and raylib.dll once into the deps cache.
windows: setup
	@scripts/setup-windows.sh
	@prefix=$$(scripts/setup-windows.sh --prefix); \
	if ! grep -qsx "TARVOK_DEPS_DIR:PATH=$$prefix" $(WINDOWS_BUILD_DIR)/CMakeCache.txt || [ ! -f $(WINDOWS_BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
			-DCMAKE_BUILD_TYPE=Release -DTARVOK_DEPS_DIR="$$prefix" >/dev/null || exit 1; \
	fi
	@cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) --target package_zip
