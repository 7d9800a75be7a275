# The two everyday commands:
#   make run    build in Release and start the game with the shipped data
#   make test   build and run every test (desktop tests under Xvfb), the
#               Windows build's under wine too (make test WINDOWS=0 skips
#               those)
# and the Windows zip:
#   make windows   dist/quillmere-windows-x64.zip and dist/windows/quillmere/
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
WINDOWS ?= 1
WINDOWS_BUILD ?= build-windows

ifeq ($(WINDOWS),0)
TEST_GROUPS := build test
else
TEST_GROUPS := build test windows
endif

.PHONY: all deps test-deps configure build run test clean windows windows-build

all: build

deps:
	@tools/install-deps.sh build

test-deps:
	@tools/install-deps.sh $(TEST_GROUPS)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quillmere
	cd gamedata && ../$(BUILD)/app/quillmere

test: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
ifneq ($(WINDOWS),0)
	@$(MAKE) --no-print-directory windows-build
endif
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(WINDOWS),0)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
endif

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) dist

# The Windows build: cross-compiled with mingw-w64 in its own folder; its
# tests run under wine (the pixel comparison beside the Linux build's game).
windows-build:
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DQUILLMERE_LINUX_GAME=$(abspath $(BUILD))/app/quillmere >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows:
	@tools/install-deps.sh windows
	@$(MAKE) --no-print-directory windows-build
	rm -rf dist/windows dist/quillmere-windows-x64.zip
	mkdir -p dist/windows
	cp -R $(WINDOWS_BUILD)/package/quillmere dist/windows/
	cp $(WINDOWS_BUILD)/package/quillmere-windows-x64.zip dist/
	@echo "dist/quillmere-windows-x64.zip and dist/windows/quillmere/"

# Pictures and tables: redraw gamedata/*.png from the maps in art/ and
# encode the tables from art/tables/ (make art).
.PHONY: art balance install
art: configure
	@cmake --build $(BUILD) -j $(JOBS) --target art

# make fuzz FUZZ_SECONDS=600 [FUZZ_JOBS=4]: the table, game and image fuzz targets,
# built with clang's libFuzzer and sanitizers in their own folder.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
.PHONY: fuzz
fuzz:
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_tables fuzz_game fuzz_image
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The balance tool on the shipped tables, or others (make balance ARGS="--data DIR").
balance: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillmere-balance
	$(BUILD)/tools/balance/quillmere-balance $(ARGS)

# The game, its data, launcher, desktop entry and icons under PREFIX.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillmere quillmere-icons
	cmake --install $(BUILD) --prefix $(PREFIX)

# Desktop benchmark: CPU per second of the game's window beside a minimal
# SDL2 program, focused and unfocused, the frame rate and the start-up time.
.PHONY: bench-desktop
bench-desktop: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quillmere quillmere_frame_report minimal_sdl
	bench/desktop/cpu.sh $(BUILD)/app/quillmere $(BUILD)/bench/desktop/quillmere_frame_report $(BUILD)/bench/desktop/minimal_sdl gamedata
