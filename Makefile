# The two commands of the README: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# fonts-liberation: the window is drawn for Arial, and Liberation Sans has its metrics; with a
# wider font the window grows to fit its texts.
PACKAGES = cmake make g++ qtbase5-dev desktop-file-utils appstream fonts-liberation
# What `make package` needs on top: dpkg-shlibdeps for the dependencies, file for CPack.
PACKAGE_TOOLS = dpkg-dev file
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-portable test-asan test-tsan fuzz bench install package \
        windows test-windows clean

all: build

deps:
	@if command -v dpkg-query >/dev/null 2>&1; then \
	  missing=""; \
	  for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" = 0 ]; then \
	      echo "Installing:$$missing"; \
	      apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	    else \
	      echo "Some build packages are missing. Install them with:"; \
	      echo "  sudo apt-get install$$missing"; \
	      exit 1; \
	    fi; \
	  fi; \
	fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZV_PORTABLE_FALLBACKS=OFF >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/zelvatrin

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tests again with the portable fallbacks of the number routines, the CPU count and the file
# checks forced on, in a folder of their own: the same bytes as the fast paths.
PORTABLE_DIR ?= build-portable
test-portable: deps
	@cmake -S . -B $(PORTABLE_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZV_PORTABLE_FALLBACKS=ON >/dev/null
	@cmake --build $(PORTABLE_DIR) -j $(JOBS)
	cd $(PORTABLE_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tests again with sanitizers, each build in a folder of its own. tests/sanitizers holds
# the suppressions, for what lies in Qt and the C library only. Full malloc stacks let the leak
# suppression name Qt's own function; the list of suppressions used stays out of what a program
# under test writes on standard error.
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
SANITIZERS_SUPP = $(CURDIR)/tests/sanitizers
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE=address,undefined >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=fast_unwind_on_malloc=0 \
	  LSAN_OPTIONS=suppressions=$(SANITIZERS_SUPP)/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Only the tests that run the conversion worker beside the GUI thread (label "threads").
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=suppressions=$(SANITIZERS_SUPP)/tsan.supp \
	  ctest --output-on-failure -j $(JOBS) -L threads

# libFuzzer targets of fuzz/, built with clang; each runs FUZZ_SECONDS, all side by side.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: PACKAGES += clang libclang-rt-14-dev
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZV_SANITIZE=fuzzer-no-link,address,undefined -DZV_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	fuzz/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Timings and memory of the command-line conversion; bench/README.md explains the table.
bench: build
	bench/run-bench.sh $(BUILD_DIR)

# Honours DESTDIR for staged installs: make install DESTDIR="$PWD/stage" PREFIX=/usr
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: PACKAGES += $(PACKAGE_TOOLS)
package: build
	rm -f $(BUILD_DIR)/*.deb
	cd $(BUILD_DIR) && cpack
	packaging/check-package.sh $(BUILD_DIR)/*.deb

# The Windows zip and installer, cross-built on this machine into build-windows. The first run
# builds a static Qt for Windows into a cache folder (about 20 minutes on 8 CPUs, QT_JOBS).
WINDOWS_DIR ?= build-windows
QT_JOBS ?= 8
windows:
	JOBS=$(JOBS) QT_JOBS=$(QT_JOBS) scripts/windows/build.sh $(WINDOWS_DIR)

# The tests of the Windows build under wine, the Windows command line's output compared with
# this build's, and the installer installed silently. PRINTS names a folder of more prints to
# compare.
test-windows: windows build
	JOBS=$(JOBS) scripts/windows/test.sh $(WINDOWS_DIR) $(BUILD_DIR) $(PRINTS)

clean:
	rm -rf $(BUILD_DIR)
