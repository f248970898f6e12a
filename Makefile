# make run   builds the viewer and opens it on the bundled sample library
# make test  builds and runs every test, then again under ASan and UBSan,
#            each fuzz target a few seconds over its seed inputs, the Debian
#            package as a distribution checks it, the web page in headless
#            Chromium, and every test once more cross-built for arm64, under
#            qemu-user
# make package  builds the Debian source and binary packages in build/package
# make fuzz  runs each fuzz target for FUZZ_SECONDS (default 60)
# make measure  measures the real window under a virtual X server, both ways
#            of presenting side by side (tools/measure_sdl.sh; not part of make test)
JOBS ?= $(shell nproc)
BUILD := build/release
SANITIZED := build/sanitize
FUZZ := build/fuzz
ARM64 := build/arm64
FUZZ_SECONDS ?= 60
LIBRARY ?= samples/COLORS.INC

.PHONY: run test deps web-deps package-deps test-deps configure programs build build-sanitized test-release test-sanitized test-package package pictures bench measure build-fuzz fuzz test-fuzz web web-checked web-serve web-measure test-web clean

# The Debian packages each kind of build needs (tools/install-deps.sh): make run
# installs only what the programs need, make test everything its stages use.
deps:
	@tools/install-deps.sh

web-deps:
	@tools/install-deps.sh --web

test-deps:
	@tools/install-deps.sh --test

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS)

# The two programs and what they need: the tests and benchmarks are built by
# make test and make bench.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target tintdeck tintdeck-record

# Everything, as make test and make bench build it: a compiler warning fails it.
build: CONFIGURE_FLAGS = -DTINTDECK_WERROR=ON -DTINTDECK_TESTS=ON -DTINTDECK_BENCHMARKS=ON
build: test-deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(BUILD)/src/apps/tintdeck $(LIBRARY)

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	tools/check-test-names.sh $(BUILD)

build-sanitized: test-deps
	cmake -S . -B $(SANITIZED) -DCMAKE_BUILD_TYPE=Debug -DTINTDECK_SANITIZE=ON -DTINTDECK_TESTS=ON -DTINTDECK_BENCHMARKS=OFF \
	  -DTINTDECK_WERROR=ON
	cmake --build $(SANITIZED) -j $(JOBS)

test-sanitized: build-sanitized
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZED) --output-on-failure -j $(JOBS)

test: test-release test-sanitized test-package test-fuzz test-web test-arm64

# libFuzzer needs clang; the fuzz targets are in fuzz/, their seeds in fuzz/corpus/.
build-fuzz: test-deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTINTDECK_FUZZ=ON -DTINTDECK_TESTS=OFF -DTINTDECK_BENCHMARKS=OFF -DTINTDECK_WERROR=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets

fuzz: build-fuzz
	tools/run-fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

test-fuzz: build-fuzz
	tools/run-fuzz.sh $(FUZZ) 3

# The program and its tests cross-built for 64-bit ARM, where the arithmetic
# of the 64-bit significand is carried in software. It takes the console glyph
# tables the native build made; no benchmarks, and no debugging information,
# which would cost a third of its compiling.
.PHONY: build-arm64 test-arm64
build-arm64: build
	cmake -S . -B $(ARM64) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
	  -DTINTDECK_TESTS=ON -DTINTDECK_BENCHMARKS=OFF -DTINTDECK_WERROR=ON \
	  -DTINTDECK_GLYPH_TABLES=$(CURDIR)/$(BUILD)/src/services/screen/glyph_tables.inc
	cmake --build $(ARM64) -j $(JOBS)

# Its tests under qemu-user, then its recorder against the native one: the
# same traces, pictures and sound, byte for byte. The real-time tests stay with
# the native stages: emulated, a program runs at a fraction of its speed, so on
# a busy machine they would time the emulator rather than the timer.
test-arm64: build-arm64
	ctest --test-dir $(ARM64) --output-on-failure -j $(JOBS) --label-exclude real-time
	tools/compare-recorder.sh $(BUILD) $(ARM64) qemu-aarch64

# The Debian source and binary packages, built from a clean copy of the tree
# as a distribution builds them: build/package holds the .dsc, the .deb files
# and the .changes (tools/build-package.sh).
PACKAGE := build/package
package-deps:
	@tools/install-deps.sh --package

package: package-deps
	tools/build-package.sh $(PACKAGE) $(JOBS)

# The packages as a distribution checks them: lintian, the metadata, the
# desktop entry, the autopkgtest, the completion, and a second build under
# another time, path, locale, umask and user giving the same .deb files.
test-package: test-deps package
	tools/check-package.sh $(PACKAGE)
	tools/run-autopkgtest.sh $(PACKAGE)
	tools/check-reproducible.sh $(PACKAGE) $(JOBS)

# The README's pictures, made by the recorder from the sample library.
pictures: build
	$(BUILD)/src/apps/tintdeck-record --scale 2 --keys "Esc Esc +0.12 Shift" \
	  --out $(BUILD)/pictures samples/COLORS.INC
	mkdir -p docs/images
	cp $(BUILD)/pictures/screen-000.png docs/images/grid.png
	cp $(BUILD)/pictures/screen-002.png docs/images/face.png

# The web page: build/web holds index.html with its .js and .wasm, the sample
# library inside. It takes the console glyph tables and the icons the native build made.
WEB_BUILD := build/web-build
WEB := build/web
# Emscripten's tools find their JavaScript modules here when node is not Debian's.
WEB_TOOLS := NODE_PATH=/usr/share/nodejs
WEB_CONFIGURE = $(WEB_TOOLS) emcmake cmake -S . -DCMAKE_BUILD_TYPE=Release $(WEB_FLAGS) \
	  -DTINTDECK_GLYPH_TABLES=$(CURDIR)/$(BUILD)/src/services/screen/glyph_tables.inc \
	  -DTINTDECK_ICONS=$(CURDIR)/$(BUILD)/icons
web: web-deps programs
	cmake --build $(BUILD) -j $(JOBS) --target tintdeck_icon
	$(WEB_CONFIGURE) -B $(WEB_BUILD) -DTINTDECK_WEB_OUT=$(CURDIR)/$(WEB)
	$(WEB_TOOLS) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page once more, its module checking at each wait that no code Asyncify
# left as it was (src/apps/web/asyncify_never_waits.txt) is on the stack:
# make test-web runs the page's checks on it as well.
WEB_CHECKED_BUILD := build/web-checked-build
WEB_CHECKED := build/web-checked
web-checked: web
	$(WEB_CONFIGURE) -B $(WEB_CHECKED_BUILD) -DTINTDECK_WEB_OUT=$(CURDIR)/$(WEB_CHECKED) \
	  -DTINTDECK_WEB_ASYNCIFY_CHECKS=ON
	$(WEB_TOOLS) cmake --build $(WEB_CHECKED_BUILD) -j $(JOBS)

# Serves the page on 127.0.0.1 for a browser on this machine.
web-serve: web
	node tools/web/serve.mjs $(WEB) 8018

# The browser checks: Debian's headless chromium driven by puppeteer-core,
# pinned by tests/web/package-lock.json, against the recorder's pictures. As
# the other builds of make test, the page's fails on a compiler warning.
tests/web/node_modules/.installed: tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund
	touch $@

# What the page costs: its size, the time to its first frame of the grid in
# headless Chromium, its processor time while idle, and a screenshot of each
# stage; the README's picture of the page is the one after Enter, beside one on
# a phone. Lighthouse's four scores close it: performance at least 95, the
# others 100.
web-measure: web tests/web/node_modules/.installed
	node tools/web/measure.mjs $(WEB) build/web-shots
	node tools/web/phone_shot.mjs $(WEB) build/web-shots/phone.png
	node tools/web/lighthouse.mjs $(WEB) build/web-shots/lighthouse.json
	cp build/web-shots/2-enter.png docs/images/web.png
	cp build/web-shots/phone.png docs/images/web-phone.png

test-web: WEB_FLAGS = -DTINTDECK_WERROR=ON
test-web: test-deps web web-checked tests/web/node_modules/.installed
	node --test tests/web/
	TINTDECK_BROWSER=firefox node --test tests/web/
	TINTDECK_WEB_DIR=$(CURDIR)/$(WEB_CHECKED) TINTDECK_WEB_SHOTS=$(CURDIR)/build/web-checked-shots \
	  node --test $(filter-out %/page_size.test.mjs,$(wildcard tests/web/*.test.mjs))

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; TINTDECK_BENCH_SAMPLES=$(CURDIR)/samples $$b; done

# Its own build in build/measure, made as make build makes it; MEASURE_CPUS=3,4 pins every measured
# process to those processors.
measure:
	@tools/install-deps.sh --measure
	tools/measure_sdl.sh build/measure

clean:
	rm -rf build
