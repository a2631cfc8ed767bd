# Front door for building, running and testing the editor.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

SANITIZE_DIR ?= build-sanitize

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_SLOW_SECONDS ?= 1
FUZZ_TARGETS ?= pictureloader mapopening tgareader iconreader cellvaluereader workrecord

.PHONY: deps configure build run test lint unit-test sanitize-test package-test bench fuzz screenshot clean

# Installs the Debian packages; the build itself never does, the README's two
# commands run this first.
deps:
	@scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

# Only the editor and the libraries it links; the tests and benchmarks are
# built by the targets that run them.
run: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target platko
	$(BUILD_DIR)/platko

# The format and lint checks, every test, then the unit, widget and end-to-end
# tests again under the sanitizers, and each fuzz target built and fed for 10 s
# so that none of them stops building.
test: lint unit-test sanitize-test
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# Unformatted code and clang-tidy findings fail; the lint reads the build's
# compile commands and generated headers. clang-tidy reads each file alone,
# without the precompiled headers, so a file that does not include what it uses
# fails too (see scripts/lint-tidy.py); its progress goes to
# $(BUILD_DIR)/clang-tidy.log.
lint: build
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@scripts/lint-tidy.py $(BUILD_DIR) $(CURDIR) $(JOBS) 2>$(BUILD_DIR)/clang-tidy.log
	@echo "format and lint: clean"

unit-test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer, leaks included: the unit and
# widget tests, and the end-to-end tests driving the sanitized program in Xvfb
# (they fail on a report in its output). The package test is left out: it
# installs the normal build. Freed memory is overwritten (max_free_fill_size),
# so that Qt, which is built without the sanitizers, crashes where it reads an
# object freed under it instead of reading its stale contents unnoticed. Ten
# frames of each allocation are kept, enough for the leak suppressions, which
# makes the slow but exact unwinding they need affordable.
#
# Until the sanitized tests have run once, ctest orders them by the times of
# the normal run, if there was one, so that the longest start first and no
# core idles at the end while one long test finishes.
sanitize-test:
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DPLATKO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	@costs=Testing/Temporary/CTestCostData.txt; \
	  if [ -f $(BUILD_DIR)/$$costs ] && [ ! -f $(SANITIZE_DIR)/$$costs ]; then \
	    mkdir -p $(SANITIZE_DIR)/Testing/Temporary && cp $(BUILD_DIR)/$$costs $(SANITIZE_DIR)/$$costs; fi
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10:max_free_fill_size=65536 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --parallel $(JOBS) --exclude-regex '^package_'

# Builds the Debian package, installs it on this machine, starts it and removes
# it again; as part of make test this runs only in CI, where CI=true.
package-test: build
	cd $(BUILD_DIR) && PLATKO_PACKAGE_TEST=1 ctest -R '^package_install$$' --output-on-failure

# With a home folder and a session bus of its own, as the tests have: the
# start-up row starts the editor and the minimal window with that bus.
bench: build
	QT_QPA_PLATFORM=offscreen bash tests/private-session.sh $(BUILD_DIR)/platkobench

# Feeds random bytes with libFuzzer to each of FUZZ_TARGETS for FUZZ_SECONDS:
# the picture loader, the reading of a map's picture, the TGA reader, the
# icon readers, the cell-value reader and the work record's reader. What
# crashes or hangs lands in $(FUZZ_DIR)/artifacts-TARGET and belongs in
# tests/data/bad-pictures (or a test of the cell-value reader or of the work
# record); so does an input that takes longer than FUZZ_SLOW_SECONDS, as
# slow-unit-*, such as a header that claims far more pixels than its file
# holds. The run goes on past a crash, then fails while an input that crashed
# a target, ran out of memory or timed out is kept; a slow input alone does
# not fail it, since on a busy machine any input can be slow.
fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLATKO_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) --parallel $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for target in $(FUZZ_TARGETS); do \
	  fuzz/make-seeds.sh $$target $(FUZZ_DIR)/seeds-$$target && \
	  mkdir -p $(FUZZ_DIR)/corpus-$$target $(FUZZ_DIR)/artifacts-$$target && \
	  (cd $(FUZZ_DIR) && ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 ./fuzz_$$target \
	    -max_total_time=$(FUZZ_SECONDS) -fork=$(JOBS) -ignore_crashes=1 -ignore_timeouts=1 -timeout=10 \
	    -report_slow_units=$(FUZZ_SLOW_SECONDS) \
	    -rss_limit_mb=4096 -max_len=65536 -artifact_prefix=artifacts-$$target/ corpus-$$target seeds-$$target) \
	  || exit 1; \
	done; \
	found=$$(find $(addprefix $(FUZZ_DIR)/artifacts-,$(FUZZ_TARGETS)) -type f ! -name 'slow-unit-*'); \
	if [ -n "$$found" ]; then echo "inputs that crashed or hung the fuzz targets:" >&2; echo "$$found" >&2; exit 1; fi

# The README's picture of the editor at work, as the end-to-end test leaves it.
screenshot: build
	cd $(BUILD_DIR) && ctest -R '^e2e_road$$' --output-on-failure
	cp $(BUILD_DIR)/screenshot.png docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
