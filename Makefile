# The two everyday commands:
#   make run    build in Release and start the game with the shipped data
#   make test   build and run every test (desktop tests under Xvfb)
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps test-deps configure build run test clean

all: build

deps:
	@tools/install-deps.sh build

test-deps:
	@tools/install-deps.sh build test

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
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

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

# The text's glyph table source alone, for a build that cannot make it (such
# as a cross build: cmake ... -DQUILLMERE_GLYPH_TABLE=<the path printed>).
.PHONY: glyph-table
glyph-table: configure
	@cmake --build $(BUILD) -j $(JOBS) --target glyph-table >/dev/null
	@echo $(abspath $(BUILD))/platform/glyph_table.cpp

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
