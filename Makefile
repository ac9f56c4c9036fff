# The two commands: `make run` plays the game, `make test` runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DLP_WERROR=ON
endif
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build clean sanitize sanitize-run bench format install uninstall package fuzz

run: build
	./$(BUILD)/littleparrot $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DLP_SANITIZE=ON -DLP_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS) --target littleparrot

# The bot plays every activity under the sanitizers; any finding fails.
sanitize-run: sanitize
	./tests/e2e/sanitize_run.sh build-asan

# make install [PREFIX=/usr/local] [DESTDIR=...]: the game, its assets, menu entry, icons,
# metainfo and manual page, from what make build built (so `sudo make install` builds nothing
# as root); a build for another prefix is configured and built first, as the manual page names
# the installed paths. The list of installed files is kept for make uninstall.
PREFIX ?= /usr/local
install:
	grep -qxF "CMAKE_INSTALL_PREFIX:PATH=$(PREFIX)" $(BUILD)/CMakeCache.txt 2>/dev/null || \
	    $(MAKE) build CMAKE_FLAGS="$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)"
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

# Removes the files make install put there (under DESTDIR too, as make install takes it), and
# the game's own folders (share/littleparrot, share/doc/littleparrot, libexec/littleparrot);
# folders other programs share (icon theme sizes) stay.
LP_OWN_DIRS = \/(share\/(doc\/)?|libexec\/)littleparrot
uninstall:
	@test -f $(BUILD)/installed-files.txt || { echo "no record of an install from $(BUILD)"; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD)/installed-files.txt | xargs -d '\n' rm -f
	sed 's|^|$(DESTDIR)|' $(BUILD)/installed-files.txt | \
	    awk '/$(LP_OWN_DIRS)\// { p = $$0; do { sub(/\/[^\/]*$$/, "", p); print p } \
	    while (p !~ /$(LP_OWN_DIRS)$$/) }' | sort -ru | \
	    xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	rm -f $(BUILD)/installed-files.txt

# make package: build-deb/littleparrot_<version>_<arch>.deb, built with Debian's hardening
# flags and installed under /usr.
package: deps
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	    -DLP_BUILD_TESTS=OFF -DLP_SYSTEM_FONT=ON -DLP_SOURCE_ASSETS=OFF $(CMAKE_FLAGS)
	cmake --build build-deb -j $(JOBS) --target littleparrot manpage changelog_gz translations desktop_files
	cd build-deb && cpack -G DEB
	@ls build-deb/littleparrot_*.deb

# libFuzzer targets (clang, ASan + UBSan) in their own build folder, each run FUZZ_SECONDS;
# FUZZ_SEED=N repeats the same mutations (CI), otherwise each run explores anew.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?=
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DLP_FUZZ=ON -DLP_BUILD_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	FUZZ_SEED=$(FUZZ_SEED) ./tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# The benchmarks, side by side with a bare SDL2 program (bench/run_bench.sh): several minutes;
# then play: headless speed, memory after a game and after ten minutes of the bot
# (bench/play_bench.sh, about fifteen minutes).
bench: build
	./bench/run_bench.sh $(BUILD)
	./bench/play_bench.sh $(BUILD)

format:
	clang-format-14 -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-asan build-deb build-fuzz
