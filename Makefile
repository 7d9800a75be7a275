# The two everyday commands:
#   make run    build in Release and start the game with the shipped data
#   make test   build and run every test (desktop tests under Xvfb), the
#               Windows build's under wine too (make test WINDOWS=0 skips
#               those)
# and the Windows zip:
#   make windows   dist/quillmere-windows-x64.zip and dist/windows/quillmere/
# Each target first installs the Debian packages it needs (tools/install-deps.sh):
# make run only what building and running takes, make test the test tools too.
# Build output goes to standard error, so that standard output is the
# program's own (make balance ARGS="--tsv" > out.tsv).
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
WINDOWS ?= 1
WINDOWS_BUILD ?= build-windows

ifeq ($(WINDOWS),0)
TEST_GROUPS := run test
else
TEST_GROUPS := run test windows
endif

# The build folder is configured with the tests and benchmarks for the test
# targets and without them (no GoogleTest needed) for the others.
CONFIGURE      = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
WITHOUT_TESTS  = -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCHMARKS=OFF
WITH_TESTS     = -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCHMARKS=ON
BUILD_TARGET   = cmake --build $(BUILD) -j $(JOBS)

.PHONY: all deps test-deps configure build run test clean windows windows-build

all: build

deps:
	@tools/install-deps.sh run

test-deps:
	@tools/install-deps.sh $(TEST_GROUPS)

configure: deps
	@$(CONFIGURE) $(WITHOUT_TESTS) >/dev/null

build: configure
	@$(BUILD_TARGET) >&2

run: configure
	@$(BUILD_TARGET) --target quillmere >&2
	cd gamedata && ../$(BUILD)/app/quillmere

test: test-deps
	@$(CONFIGURE) $(WITH_TESTS) >/dev/null
	@$(BUILD_TARGET)
ifneq ($(WINDOWS),0)
	@$(MAKE) --no-print-directory windows-build
endif
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(WINDOWS),0)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
endif

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(SANITIZE_BUILD) dist

# The Windows build: cross-compiled with mingw-w64 in its own folder, with
# the glyph table and the icon's pictures made by the Linux build folder
# (configured already); its
# tests run under wine, the pixel comparison beside the Linux build's game.
windows-build:
	@$(BUILD_TARGET) --target glyph-table quillmere-icons >&2
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_GLYPH_TABLE=$(abspath $(BUILD))/platform/glyph_table.cpp \
	    -DQUILLMERE_ICON_DIR=$(abspath $(BUILD))/packaging/icons \
	    -DQUILLMERE_LINUX_GAME=$(abspath $(BUILD))/app/quillmere \
	    -DQUILLMERE_LINUX_PICTURE_DIGEST=$(abspath $(BUILD))/tests/platform/quillmere_picture_digest >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) >&2

# The zip for players, and the same tree unpacked.
windows: configure
	@tools/install-deps.sh windows
	@$(MAKE) --no-print-directory windows-build
	rm -rf dist/windows dist/quillmere-windows-x64.zip
	mkdir -p dist/windows
	cp -R $(WINDOWS_BUILD)/package/quillmere dist/windows/
	cp $(WINDOWS_BUILD)/package/quillmere-windows-x64.zip dist/
	@echo "dist/quillmere-windows-x64.zip and dist/windows/quillmere/"

# Pictures and tables: redraw gamedata/*.png from the maps in art/ and
# encode the tables from art/tables/ (make art).
.PHONY: art balance check-course course install
art: configure
	@$(BUILD_TARGET) --target art >&2

# make fuzz FUZZ_SECONDS=600 [FUZZ_JOBS=4]: the table, game and image fuzz targets,
# built with clang's libFuzzer and sanitizers in their own folder.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
.PHONY: fuzz
fuzz:
	@tools/install-deps.sh run fuzz
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_tables fuzz_game fuzz_image >&2
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# make test-sanitize: the Linux tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the test) in their own folder.
# Left out: the no-display test, which runs the game under strace, where
# LeakSanitizer cannot work. A few minutes; not part of make test.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS  = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
.PHONY: test-sanitize
test-sanitize:
	@tools/install-deps.sh run test
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCHMARKS=OFF \
	    "-DCMAKE_C_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) >&2
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(abspath tests/lsan.supp) \
	    ctest --output-on-failure -j $(JOBS) -E '^desktop_no_display$$'

# The text's glyph table source alone, for a build that cannot make it (such
# as a cross build: cmake ... -DQUILLMERE_GLYPH_TABLE=<the path printed>).
.PHONY: glyph-table
glyph-table: configure
	@$(BUILD_TARGET) --target glyph-table >/dev/null
	@echo $(abspath $(BUILD))/platform/glyph_table.cpp

# The balance tool on the shipped tables, or others (make balance ARGS="--data DIR").
balance: configure
	@$(BUILD_TARGET) --target quillmere-balance >&2
	@$(BUILD)/tools/balance/quillmere-balance $(ARGS)

# A course folder checked as the game reads it (make check-course DIR=my-course
# [ARGS=--strict]): one line per finding, FILE:LINE: message.
check-course: configure
	@test -n "$(DIR)" || { echo "make check-course DIR=folder-of-the-course" >&2; exit 2; }
	@$(BUILD_TARGET) --target quillmere-balance >&2
	@$(BUILD)/tools/balance/quillmere-balance --check --data "$(DIR)" $(ARGS)

# A course's tables from their UTF-8 sources (make course SRC=dir DEST=dir):
# every SRC/*.csv becomes DEST/*.csv in Shift-JIS with CR LF, as make art does.
course:
	@test -n "$(SRC)" && test -n "$(DEST)" || \
	    { echo "make course SRC=folder-of-utf8-tables DEST=course-folder" >&2; exit 2; }
	@tools/art/encode-course.sh "$(SRC)" "$(DEST)"

# The game, its data, launcher, desktop entry and icons under PREFIX.
install: configure
	@$(BUILD_TARGET) --target quillmere quillmere-icons >&2
	cmake --install $(BUILD) --prefix $(PREFIX)

# Desktop benchmark: CPU per second of the game's window (its own and the X
# server's) at both paces beside the bare SDL2 loop presenting all, one band
# or nothing, all through the same windows; unfocused; the frame rate;
# start-up. make bench-desktop [DESKTOP_SECONDS=8 DESKTOP_ROUNDS=5]
# (INTERLEAVED=1: one program at a time; PIN=0: no processor pinning).
DESKTOP_SECONDS ?= 8
DESKTOP_ROUNDS  ?= 5
.PHONY: bench-desktop
bench-desktop: test-deps
	@$(CONFIGURE) $(WITH_TESTS) >/dev/null
	@$(BUILD_TARGET) --target quillmere quillmere_frame_report minimal_sdl >&2
	bench/desktop/cpu.sh $(BUILD)/app/quillmere $(BUILD)/bench/desktop/quillmere_frame_report $(BUILD)/bench/desktop/minimal_sdl gamedata \
	    $(DESKTOP_SECONDS) $(DESKTOP_ROUNDS)

# Windows benchmark: CPU per second and frame times of the exe under wine
# at 60 Hz beside the Linux build on the same X server and beside a minimal
# Win32 loop, and the start-up time (make bench-windows [BENCH_SECONDS=5]).
BENCH_SECONDS ?= 5
.PHONY: bench-windows
bench-windows: test-deps
	@$(CONFIGURE) $(WITH_TESTS) >/dev/null
	@$(BUILD_TARGET) --target quillmere_frame_report >&2
	@$(MAKE) --no-print-directory windows-build
	bench/windows/cpu.sh $(WINDOWS_BUILD)/bench/windows/quillmere_frame_report.exe \
	    $(WINDOWS_BUILD)/bench/windows/minimal_win32.exe $(BUILD)/bench/desktop/quillmere_frame_report gamedata $(BENCH_SECONDS)

# The README's pictures, docs/screen-guide.png and docs/screen-finished.png:
# the shipped course played headless, two frames saved and numbered; and
# docs/screenshot.png, attempt 566 of a run steered by the balance tool's
# attentive player, at twice the size.
.PHONY: screenshots
screenshots: configure
	@tools/install-deps.sh test
	@$(BUILD_TARGET) --target quillmere-capture quillmere-capture-attentive >&2
	@tmp=$$(mktemp -d) && $(BUILD)/tools/quillmere-capture gamedata "$$tmp" && \
	    docs/screenshot/annotate.sh "$$tmp/during.png" "$$tmp/finished.png" docs && \
	    $(BUILD)/tools/quillmere-capture-attentive gamedata 566 "$$tmp/attentive.png" && \
	    convert "$$tmp/attentive.png" -filter point -resize 200% -strip \
	        -define png:exclude-chunk=date,time docs/screenshot.png; \
	    status=$$?; rm -rf "$$tmp"; exit $$status
