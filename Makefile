# The two commands of README.md, and the builds that CI adds to them.
#   make install        the framework alone, for building games on it, in PREFIX (~/.local)
#   make sdk-windows    the framework for building games for Windows, as a zip
#   make run            install what the game needs, build it, play it
#   make test           install what is missing, build, run every test
#   make test-sanitize  the same tests under AddressSanitizer and UBSan
#   make windows        quorvelLibrary.dll and vandrel.exe, with mingw-w64
#   make test-windows   the Windows build's tests, the game and a game built with the SDK under Wine
#   make bench          the benchmarks, then the table beside a plain SDL2 program and Wine
#   make screenshots    the README's pictures, taken from the game headless
#   make check          the include rules of platform/, the code's format, clang-tidy, shellcheck
#   make package        the Debian package and the Windows zip, in build-package/
#   make test-package   both packages checked as a player meets them
#   make crash-test     the game killed while it saves, CRASH_ROUNDS rounds
#   make fuzz           every fuzz target for FUZZ_SECONDS, with clang's libFuzzer
#   make web            the game as a browser page in build-web/ (only what is deployed), with emscripten
#   make web-zip        that page as a zip with index.html at its root, for game portals
#   make test-web       the page played in headless Chromium
#   make bench-web      the page beside a plain emscripten program in headless Chromium

BUILD ?= build
GENERATOR := -G Ninja
CMAKE_FLAGS ?=

.PHONY: deps install sdk-windows game build run test test-sanitize windows test-windows bench screenshots check package test-package crash-test fuzz web web-zip test-web bench-web clean

deps:
	@bash tools/install-deps.sh build

# The build folder is configured where it has not been, and for the tests where
# it was configured without them; after that ninja configures it again itself
# when a CMake file changes, so nothing is redone that need not be.
game:
	@bash tools/install-deps.sh game
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) $(GENERATOR) -DQUORVEL_TESTS=OFF $(CMAKE_FLAGS)
	@cmake --build $(BUILD) --target vandrel vandrel-message

build: deps
	@grep -qs '^QUORVEL_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DQUORVEL_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)

# The framework alone, with none of the project's tests, tools, benchmarks or
# game, nor the packages they need. Configured each time, so that PREFIX is
# the one asked for; a prefix inside the clone is refused, where the next
# clean or checkout would take it away.
PREFIX ?= $(HOME)/.local
install:
	@case "$(abspath $(PREFIX))/" in "$(CURDIR)"/*) \
	  echo "make install: PREFIX=$(PREFIX) lies inside the source tree; install outside it, e.g. PREFIX=~/.local" >&2; exit 2;; esac
	@bash tools/install-deps.sh framework
	@cmake -S . -B build-framework $(GENERATOR) -DQUORVEL_TESTS=OFF -DQUORVEL_GAME=OFF -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX="$(abspath $(PREFIX))" $(CMAKE_FLAGS) >/dev/null
	cmake --build build-framework
	cmake --install build-framework

# The Windows SDK: the framework's DLL, its import library, the headers, the
# CMake package and the toolchain file, in build-sdk-windows/quorvel-windows-sdk.zip.
sdk-windows:
	@bash tools/install-deps.sh sdk-windows
	@cmake -S . -B build-sdk-windows $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DQUORVEL_TESTS=OFF -DQUORVEL_GAME=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-sdk-windows
	rm -rf build-sdk-windows/sdk build-sdk-windows/quorvel-windows-sdk.zip
	cmake --install build-sdk-windows --prefix build-sdk-windows/sdk/quorvel-windows-sdk
	cd build-sdk-windows/sdk && cmake -E tar cf ../quorvel-windows-sdk.zip --format=zip quorvel-windows-sdk
	@echo "make sdk-windows: build-sdk-windows/quorvel-windows-sdk.zip"

# The game in the player's data folder, which keeps the scores.
run: game
	@$(BUILD)/play-vandrel

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

test-sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DQUORVEL_SANITIZE=ON"

# The native build first: its tools write the Windows tests' pictures.
windows: build
	@bash tools/install-deps.sh build windows
	cmake -S . -B build-windows $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DQUORVEL_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build build-windows

# A fresh Wine prefix each time: the checks must hold for a new one. The old
# prefix's Wine server goes first, or the new prefix could be taken for it;
# the new one is made before the tests start, so none waits on another making it.
# Wine's own start-up (its audio above all) now and then hangs one process of
# a parallel run; such a test is tried again, up to three times.
test-windows: build windows sdk-windows
	if [ -d build-windows/wine/prefix ]; then WINEPREFIX=$(abspath build-windows/wine/prefix) wineserver -k || true; fi
	rm -rf build-windows/wine
	bash tests/windows/WineRun.sh build-windows/wine
	xvfb-run -a -s "-screen 0 1024x768x24" \
	  ctest --test-dir build-windows --output-on-failure -j $$(nproc) --repeat until-pass:3
	cat build-windows/screenshots/comparison.txt
	xvfb-run -a -s "-screen 0 1024x768x24" \
	  bash tests/consumer/WindowsConsumerTest.sh build-sdk-windows/quorvel-windows-sdk.zip build-windows/wine
	xvfb-run -a -s "-screen 0 1024x768x24" \
	  bash tests/windows/Pacing.sh build-windows/wine build-windows/bin/pacing_bench.exe $(BUILD)/bin/pacing_bench

# make test runs a few rounds of it; this runs as many as asked.
CRASH_ROUNDS ?= 400
crash-test: build
	QUORVEL_CRASH_ROUNDS=$(CRASH_ROUNDS) $(BUILD)/bin/vandrel_tests --gtest_filter='*KilledAtAnyMoment*'

# The fuzz build is clang's, with AddressSanitizer and UBSan, in build-fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	@bash tools/install-deps.sh build fuzz
	cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON
	cmake --build build-fuzz
	bash tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The benchmarks one by one, then one table of the native build beside a plain
# SDL2 program and, where Wine is installed, the Windows build under Wine.
# Benchmarks open windows of their own, whose remembered places must not
# become the developer's.
bench: export XDG_STATE_HOME = /dev/null/no-window-state
bench: build
	cmake --build $(BUILD) --target bench
	@bash tools/install-deps.sh bench
	@if command -v wine >/dev/null; then $(MAKE) --no-print-directory windows; \
	else echo "make bench: Wine is not installed; the table leaves the Windows build out"; fi
	xvfb-run -a -s "-screen 0 1024x768x24" python3 bench/Compare.py $(BUILD) build-windows

check:
	@bash tools/install-deps.sh check
	python3 tools/check-includes
	python3 tests/includes/CheckIncludesCases.py
	bash tools/check-format
	bash tools/check-shell
	bash tools/check-tidy

# The packages' native build is one of the game alone, with the programs and
# the libraries together in the game's own folder, /usr/lib/vandrel, and
# Debian's build flags with all its hardening. It is configured each time, so
# that a change of those flags reaches it; ninja rebuilds only what changed.
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: windows
	@bash tools/install-deps.sh game package
	@cmake -S . -B build-package $(GENERATOR) -DQUORVEL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=lib/vandrel -DCMAKE_INSTALL_LIBDIR=lib/vandrel \
	  -DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CPPFLAGS) $$($(PACKAGE_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build build-package
	bash tools/make-packages.sh build-package build-windows build-package

test-package: package
	bash tests/packages/DebianLint.sh build-package/vandrel_*.deb
	xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
	  bash tests/packages/DebianPackage.sh build-package/vandrel_*.deb tests/game/golden build-package/screenshots \
	  game/resources/MAIN.ico
	xvfb-run -a -s "-screen 0 1024x768x24" \
	  bash tests/packages/WindowsZip.sh build-package/vandrel-*-windows.zip tests/game/golden build-package/screenshots

# FreeType for the page is built once into WEB_CACHE and found there afterwards.
WEB_CACHE ?= build-web-deps
WEB_WORK ?= build-web-work

web:
	@bash tools/install-deps.sh web
	bash tools/web-build.sh build-web $(WEB_CACHE) $(WEB_WORK)

web-zip: web
	rm -f $(WEB_WORK)/vandrel-web.zip
	cd build-web && zip -q -X ../$(WEB_WORK)/vandrel-web.zip index.html vandrel.js vandrel.wasm vandrel.data IPAGothic-LICENSE.txt
	@echo "make web-zip: $(WEB_WORK)/vandrel-web.zip (index.html at its root)"

test-web: web
	node tests/web/VandrelWeb.js build-web tests/game/golden $(WEB_WORK)/screenshots
	node tests/web/WebProbe.js $(WEB_WORK)/pages
	node tests/web/RotatingSpritesWeb.js $(WEB_WORK)/pages tests/examples/golden $(WEB_WORK)/screenshots
	node tests/web/PointerWeb.js $(WEB_WORK)/pages tests/input/golden
	node tests/web/WebSocketTest.js
	node tests/web/VandrelWeb.js build-web tests/game/golden $(WEB_WORK)/screenshots-firefox firefox
	node tests/web/WebProbe.js $(WEB_WORK)/pages firefox
	node tests/web/RotatingSpritesWeb.js $(WEB_WORK)/pages tests/examples/golden $(WEB_WORK)/screenshots-firefox firefox

bench-web: web
	node bench/web/RendererBench.js $(WEB_WORK)/pages 10 3
	node bench/web/RendererBench.js $(WEB_WORK)/pages 10 3 firefox
	node bench/web/SlowLink.js build-web $(WEB_WORK)/pages 3

screenshots: build
	bash tools/screenshots.sh $(BUILD)/bin/vandrel docs

clean:
	rm -rf build build-framework build-sdk-windows build-sanitize build-windows build-package build-fuzz build-web build-web-work build-tidy
