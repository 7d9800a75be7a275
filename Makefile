# The two everyday commands:
#   make run    build in Release and start the game with the shipped data
#   make test   build and run every test (desktop tests under Xvfb), the
#               Windows build's under wine too (make test WINDOWS=0 skips
#               those)
# (make test WEB=0 leaves out the web page's build and tests in Chromium, Firefox ESR and WebKitGTK),
# and the Windows zip and the web page:
#   make windows   dist/quillmere-windows-x64.zip and dist/windows/quillmere/
#   make web       dist/web/ (for any static host) and dist/quillmere-web.zip
#   make deb       dist/quillmere_<version>_<arch>.deb
#   make serve-web dist/web/ on http://127.0.0.1:8000/
# make help lists every target, one line each: the "## " line above its rule
# (every target needs one; tests/make/ checks it).
# Each target first installs the Debian packages it needs (tools/install-deps.sh):
# make run only what building and running takes, make test the test tools too.
# Build output goes to standard error, so that standard output is the
# program's own (make balance ARGS="--tsv" > out.tsv).
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
WINDOWS ?= 1
WINDOWS_BUILD ?= build-windows
WEB ?= 1
WEB_BUILD ?= build-web

TEST_GROUPS := run test
ifneq ($(WINDOWS),0)
TEST_GROUPS += windows
endif
ifneq ($(WEB),0)
TEST_GROUPS += web web-test
endif

# One build folder serves every target. The first target to use it sets it
# up: make test and the benchmarks with the tests and benchmarks, any other
# without them (no GoogleTest needed). Later targets keep what it holds (make
# test adds the tests, and no target takes them out again), so no target
# makes the next one configure and build anew.
CONFIGURE      = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
WITHOUT_TESTS  = -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCHMARKS=OFF
WITH_TESTS     = -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCHMARKS=ON
BUILD_TARGET   = cmake --build $(BUILD) -j $(JOBS)

.PHONY: help all deps test-deps configure configure-tests build run test clean windows windows-build
.DEFAULT_GOAL := all

## Lists the targets, one line each (the "## " line above each rule).
help:
	@echo "make TARGET [NAME=value ...], where TARGET is one of:"
	@awk '/^## / { text = substr($$0, 4); next } \
	      /^[A-Za-z0-9_-]+:/ && text != "" { name = $$1; sub(/:.*/, "", name); printf "  %-16s %s\n", name, text } \
	      { text = "" }' $(firstword $(MAKEFILE_LIST))

## The default: make build.
all: build

## Installs the Debian packages that building and running need.
deps:
	@tools/install-deps.sh run

## Installs what deps does, the test tools and (unless WINDOWS=0, WEB=0) the Windows build's and the web page's.
test-deps:
	@tools/install-deps.sh $(TEST_GROUPS)

## Sets up the build folder (without the tests the first time; kept as it is after).
configure: deps
	@if [ -f $(BUILD)/CMakeCache.txt ]; then $(CONFIGURE); else $(CONFIGURE) $(WITHOUT_TESTS); fi >/dev/null

## Sets up the build folder with the tests and benchmarks.
configure-tests: test-deps
	@$(CONFIGURE) $(WITH_TESTS) >/dev/null

## Builds everything the build folder is set up for.
build: configure
	@$(BUILD_TARGET) >&2

## Builds in Release and starts the game with the shipped course (gamedata/).
run: configure
	@$(BUILD_TARGET) --target quillmere >&2
	cd gamedata && ../$(BUILD)/app/quillmere

## Builds and runs every test, the Windows build's under wine and the web page's in Chromium, Firefox ESR and WebKitGTK too (WINDOWS=0, WEB=0: not those).
test: configure-tests
	@$(BUILD_TARGET)
ifneq ($(WINDOWS),0)
	@$(MAKE) --no-print-directory windows-build
endif
ifneq ($(WEB),0)
	@$(MAKE) --no-print-directory web-build \
	    WEB_TESTS=-DQUILLMERE_WEB_REFERENCE=$(abspath $(BUILD))/tests/web/quillmere_web_reference
endif
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(WINDOWS),0)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
endif
ifneq ($(WEB),0)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(WEB_JOBS)
endif

## Removes the build folders and dist/.
clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(SANITIZE_BUILD) dist

# The Windows build: cross-compiled with mingw-w64 in its own folder, with
# the glyph table and the icon's pictures made by the Linux build folder
# (configured already); its
# tests run under wine, the pixel comparison beside the Linux build's game.
## Cross-compiles the Windows build in build-windows/ (for make windows and make test).
windows-build:
	@$(BUILD_TARGET) --target glyph-table quillmere-icons >&2
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_GLYPH_TABLE=$(abspath $(BUILD))/platform/glyph_table.cpp \
	    -DQUILLMERE_ICON_DIR=$(abspath $(BUILD))/packaging/icons \
	    -DQUILLMERE_LINUX_GAME=$(abspath $(BUILD))/app/quillmere \
	    -DQUILLMERE_LINUX_BALANCE=$(abspath $(BUILD))/tools/balance/quillmere-balance \
	    -DQUILLMERE_LINUX_PICTURE_DIGEST=$(abspath $(BUILD))/tests/platform/quillmere_picture_digest >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) >&2

# The zip for players, and the same tree unpacked.
## Makes the Windows zip, dist/quillmere-windows-x64.zip, and dist/windows/quillmere/.
windows: configure
	@tools/install-deps.sh windows
	@$(MAKE) --no-print-directory windows-build
	rm -rf dist/windows dist/quillmere-windows-x64.zip
	mkdir -p dist/windows
	cp -R $(WINDOWS_BUILD)/package/quillmere dist/windows/
	cp $(WINDOWS_BUILD)/package/quillmere-windows-x64.zip dist/
	@echo "dist/quillmere-windows-x64.zip and dist/windows/quillmere/"

# The web page: cross-compiled with Debian's emscripten in its own folder,
# with zlib, libpng and libjpeg built there from Debian's sources
# (cmake/third_party.cmake), the glyph table and the icon's pictures made by
# the Linux build folder (configured already). With WEB_TESTS (make test
# sets it) its ctest runs the page's tests in Chromium, Firefox ESR and WebKitGTK (tests/web/).
# emcc's JavaScript minifier, under Node.js 20, finds node-acorn only
# through NODE_PATH (harmless with Debian's Node.js 18).
WEB_ENV  = NODE_PATH=$$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn$$' | xargs -r dirname)
# The web tests side by side, each case in each engine a browser of its own:
# as many as there are cores, between 2 and 8.
WEB_JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; [ $$n -lt 2 ] && n=2; echo $$n)
WEB_TESTS ?=
.PHONY: web web-build serve-web bench-web
## Cross-compiles the web page in build-web/ (for make web and make test).
web-build:
	@$(BUILD_TARGET) --target glyph-table quillmere-icons >&2
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DQUILLMERE_GLYPH_TABLE=$(abspath $(BUILD))/platform/glyph_table.cpp \
	    -DQUILLMERE_ICON_DIR=$(abspath $(BUILD))/packaging/icons $(WEB_TESTS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) >&2

## Makes the web page, dist/web/ (for any static host), and dist/quillmere-web.zip.
web: configure
	@tools/install-deps.sh web
	@$(MAKE) --no-print-directory web-build
	rm -rf dist/web dist/quillmere-web.zip
	mkdir -p dist
	cp -R $(WEB_BUILD)/packaging/web/page dist/web
	cd dist/web && zip -q -r -X ../quillmere-web.zip .
	@echo "dist/web/ and dist/quillmere-web.zip"

# The page as a static host serves it, on loopback only.
## Serves dist/web/ on http://127.0.0.1:8000/ (loopback only).
serve-web:
	@test -f dist/web/index.html || { echo "No dist/web/ yet: make web first" >&2; exit 2; }
	@echo "http://127.0.0.1:8000/ (Ctrl-C ends it)" >&2
	python3 -m http.server 8000 --bind 127.0.0.1 --directory dist/web

# Web benchmark: all browser processes' CPU at 60 Hz at both paces beside a
# bare canvas loop, a one-band-a-frame loop and a page that only asks for
# animation frames, in the same browser, interleaved, on fresh pages and on
# pages that have played WEB_STEADY seconds; time to the first frame; the
# files' gzipped sizes; the page's longest task while a course of
# WEB_COURSE_MB is read; WEB_SOAK reloads and navigations that must all play
# (make bench-web [WEB_SECONDS=5 WEB_ROUNDS=3 WEB_STEADY=60 WEB_COURSE_MB=165 WEB_SOAK=50]).
WEB_SECONDS   ?= 5
WEB_ROUNDS    ?= 3
WEB_STEADY    ?= 60
WEB_COURSE_MB ?= 165
WEB_SOAK      ?= 50
## Measures the web page in Chromium: CPU fresh and steady, frame rate, first frame, sizes, a large course, a soak.
bench-web: configure-tests
	@$(MAKE) --no-print-directory web-build
	node bench/web/cpu.js $(WEB_BUILD)/packaging/web/page $(WEB_BUILD)/packaging/web/test-page \
	    $(WEB_SECONDS) $(WEB_ROUNDS) $(WEB_STEADY)
	node bench/web/reading.js $(WEB_BUILD)/packaging/web/page . $(WEB_COURSE_MB)
	node bench/web/soak.js $(WEB_BUILD)/packaging/web/test-page $(WEB_SOAK)

# Lighthouse's scores of the page (performance, accessibility, best
# practices, SEO) on mobile and on desktop, the median of LIGHTHOUSE_ROUNDS
# runs each, the page served compressed; and what a first visit transfers,
# gzipped (make bench-lighthouse [LIGHTHOUSE_ROUNDS=3]).
LIGHTHOUSE_ROUNDS ?= 3
.PHONY: bench-lighthouse
## Prints the web page's Lighthouse scores on mobile and desktop and its first visit's size [LIGHTHOUSE_ROUNDS=3].
bench-lighthouse: configure
	@tools/install-deps.sh web web-bench
	@$(MAKE) --no-print-directory web-build
	node bench/web/lighthouse.js $(WEB_BUILD)/packaging/web/page $(LIGHTHOUSE_ROUNDS)

# The Debian package as Debian builds it (debian/): the source package made
# from the sources as they stand, built by dpkg-buildpackage in a scratch
# folder with Debian's flags; dist/ gets the binary package, the source
# package and the .changes (tools/debian-package.sh). A changelog entry still
# UNRELEASED is refused; make deb UNRELEASED=1 makes a trial package of it.
UNRELEASED ?=
.PHONY: deb
## Makes the Debian package, dist/quillmere_<version>_<arch>.deb, and its source package (debian/) [UNRELEASED=1].
deb:
	@tools/install-deps.sh run deb
	@tmp=$$(mktemp -d) && \
	    JOBS=$(JOBS) QUILLMERE_UNRELEASED=$(UNRELEASED) tools/debian-package.sh dist "$$tmp/work"; \
	    status=$$?; rm -rf "$$tmp"; exit $$status

# Pictures and tables: redraw gamedata/*.png from the maps in art/ and
# encode the tables from art/tables/ (make art).
.PHONY: art balance check-course course install uninstall
## Redraws gamedata/*.png from art/ and encodes its tables from art/tables/.
art: configure
	@$(BUILD_TARGET) --target art >&2

# make fuzz FUZZ_SECONDS=600 [FUZZ_JOBS=4]: the table, game and image fuzz targets,
# built with clang's libFuzzer and sanitizers in their own folder.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
.PHONY: fuzz
## Runs the fuzz targets in build-fuzz/ [FUZZ_SECONDS=60 FUZZ_JOBS=1].
fuzz:
	@tools/install-deps.sh run fuzz
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_tables fuzz_game fuzz_image >&2
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# make test-sanitize: the Linux tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the test) in their own folder.
# Left out: the no-display test, which runs the game under strace, where
# LeakSanitizer cannot work. A few minutes; not part of make test, which
# runs only the unit tests and the fuzz targets' seed files so (tests/sanitize/).
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS  = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
.PHONY: test-sanitize
## Runs the Linux tests under AddressSanitizer and UBSan in build-sanitize/.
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
## Makes the text's glyph table source and prints its path.
glyph-table: configure
	@$(BUILD_TARGET) --target glyph-table >/dev/null
	@echo $(abspath $(BUILD))/platform/glyph_table.cpp

# The balance tool on the shipped tables, or others (make balance ARGS="--data DIR").
## Runs the balance tool on the shipped course, or another (ARGS="--data DIR ...").
balance: configure
	@$(BUILD_TARGET) --target quillmere-balance >&2
	@$(BUILD)/tools/balance/quillmere-balance $(ARGS)

# A course folder checked as the game reads it (make check-course DIR=my-course
# [ARGS=--strict]): one line per finding, FILE:LINE: message.
## Checks a course folder as the game reads it (DIR=folder [ARGS=--strict]).
check-course: configure
	@test -n "$(DIR)" || { echo "make check-course DIR=folder-of-the-course" >&2; exit 2; }
	@$(BUILD_TARGET) --target quillmere-balance >&2
	@$(BUILD)/tools/balance/quillmere-balance --check --data "$(DIR)" $(ARGS)

# A course's tables from their UTF-8 sources (make course SRC=dir DEST=dir):
# every SRC/*.csv becomes DEST/*.csv in Shift-JIS with CR LF, as make art does.
## Encodes a course's UTF-8 tables into Shift-JIS (SRC=folder DEST=folder).
course:
	@test -n "$(SRC)" && test -n "$(DEST)" || \
	    { echo "make course SRC=folder-of-utf8-tables DEST=course-folder" >&2; exit 2; }
	@tools/art/encode-course.sh "$(SRC)" "$(DEST)"

# The game, its data, launcher, desktop entry, icons and manual page under
# PREFIX: everything the build folder makes, so that every file its install
# rules name is there. tools/install.sh records what it installed, and the
# folders it made, for make uninstall.
## Installs the game, its data, launcher, desktop entry, icons and manual page under PREFIX.
install: configure
	@$(BUILD_TARGET) >&2
	@tools/install.sh install $(BUILD) "$(PREFIX)"

# What make install put under PREFIX, and the folders it made there that are
# empty then (not PREFIX, nor a folder that was there before).
## Removes what make install installed under PREFIX, and the folders it made that are then empty.
uninstall:
	@tools/install.sh uninstall $(BUILD) "$(PREFIX)"

# Desktop benchmark: CPU per second of the game's window (its own and the X
# server's) at both paces beside the bare SDL2 loop presenting all, one band
# or nothing, all through the same windows; unfocused; the frame rate;
# start-up. make bench-desktop [DESKTOP_SECONDS=8 DESKTOP_ROUNDS=5]
# (INTERLEAVED=1: one program at a time; PIN=0: no processor pinning).
DESKTOP_SECONDS ?= 8
DESKTOP_ROUNDS  ?= 5
.PHONY: bench-desktop
## Measures the game's window under Xvfb beside a bare SDL2 loop (CPU, frame rate, start-up).
bench-desktop: configure-tests
	@$(BUILD_TARGET) --target quillmere quillmere_frame_report minimal_sdl >&2
	bench/desktop/cpu.sh $(BUILD)/app/quillmere $(BUILD)/bench/desktop/quillmere_frame_report $(BUILD)/bench/desktop/minimal_sdl gamedata \
	    $(DESKTOP_SECONDS) $(DESKTOP_ROUNDS)

# Windows benchmark: CPU per second and frame times of the exe under wine
# at 60 Hz beside the Linux build on the same X server and beside a minimal
# Win32 loop, and the start-up time (make bench-windows [BENCH_SECONDS=5]).
BENCH_SECONDS ?= 5
.PHONY: bench-windows
## Measures the Windows build under wine beside the Linux build and a bare Win32 loop.
bench-windows: configure-tests
	@$(BUILD_TARGET) --target quillmere_frame_report >&2
	@$(MAKE) --no-print-directory windows-build
	bench/windows/cpu.sh $(WINDOWS_BUILD)/bench/windows/quillmere_frame_report.exe \
	    $(WINDOWS_BUILD)/bench/windows/minimal_win32.exe $(BUILD)/bench/desktop/quillmere_frame_report gamedata $(BENCH_SECONDS)

# The README's pictures, docs/screen-guide.png and docs/screen-finished.png:
# the shipped course played headless, two frames saved and numbered; and
# docs/screenshot.png, attempt 566 of a run steered by the balance tool's
# attentive player, at twice the size.
.PHONY: screenshots
## Takes the README's pictures in docs/ again from the game itself.
screenshots: configure
	@tools/install-deps.sh test
	@$(BUILD_TARGET) --target quillmere-capture quillmere-capture-attentive >&2
	@tmp=$$(mktemp -d) && $(BUILD)/tools/quillmere-capture gamedata "$$tmp" && \
	    docs/screenshot/annotate.sh "$$tmp/during.png" "$$tmp/finished.png" docs && \
	    $(BUILD)/tools/quillmere-capture-attentive gamedata 566 "$$tmp/attentive.png" && \
	    convert "$$tmp/attentive.png" -filter point -resize 200% -strip \
	        -define png:exclude-chunk=date,time docs/screenshot.png; \
	    status=$$?; rm -rf "$$tmp"; exit $$status
