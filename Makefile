# SPDX-License-Identifier: MIT
# The two commands: `make run` and `make test`. Everything else is a step of those.
#   make test SANITIZE=1   the same suite built with AddressSanitizer, UndefinedBehavior-
#                          Sanitizer and LeakSanitizer (in build-sanitize)
#   make fuzz              builds the fuzz targets with clang and runs each for
#                          FUZZ_SECONDS (in build-fuzz)
#   make install           installs into PREFIX (/usr/local), or DESTDIR/PREFIX
#   make package-check     builds without the tests (and without GoogleTest) into
#                          build-package and checks its staged installation
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

# In CI (CI=true, as CI services and .ci/run set it) a warning fails the build, in every
# configuration CI builds: the build has none, and a new one should not slip in unseen.
# Elsewhere a warning stays a warning, so that a newer compiler does not stop a user's build.
ifeq ($(CI),true)
WARNING_FLAGS := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
else
WARNING_FLAGS :=
endif

ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DCROSSCHART_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# A finding stops the test that made it, with a stack, so ctest reports that test failed.
# Qt's own start-up leaks are suppressed in tools/lsan.supp; nothing of ours is.
# intercept_tls_get_addr=0: Debian's libasan misreads the dynamic TLS of a library Qt loads
# while measuring fonts at a scale factor of 2 (a block at 0x27c3 of 32 GB), and its leak
# tracer then crashes at exit after every test passed. Without that interception the
# tracer scans static TLS, stacks and the heap as before; only dlopen'ed TLS goes unseen.
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tools/ubsan.supp
else
BUILD ?= build
endif

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CMAKE_FLAGS ?=

PREFIX ?= /usr/local
PACKAGE_BUILD ?= build-package

.PHONY: all deps test-deps configure build test-build run test bench fuzz fuzz-build install package-check clean

all: build

# `make run` installs what building and running need; the tests' packages (the servers,
# GoogleTest, clang, the checks) come only with the targets that use them.
deps:
	@tools/install-deps run

test-deps:
	@tools/install-deps test

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(WARNING_FLAGS)

# In CI the flag is given again on every configure, so that a build folder configured
# before without it (by hand, by an older checkout) cannot keep warnings as warnings.
configure: $(BUILD)/build.ninja
ifeq ($(CI),true)
	cmake -S . -B $(BUILD) $(WARNING_FLAGS) >/dev/null
endif

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	tools/run-program $(BUILD)

# A build folder configured before GoogleTest was there has no tests: configure again, and
# this time insist on them. The warning flags are given again, so CI's warnings-as-errors
# holds whatever the folder was configured with before.
test-build: test-deps configure
	cmake -S . -B $(BUILD) -DCROSSCHART_REQUIRE_TESTS=ON $(WARNING_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: test-build
	tools/run-tests $(BUILD)

bench: test-build
	tools/run-benchmarks $(BUILD)

# libFuzzer comes with clang: the whole tree is compiled with clang and coverage
# instrumentation, and only the fuzz targets (and the libraries they need) are built.
$(FUZZ_BUILD)/build.ninja: | test-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCROSSCHART_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" $(FUZZ_CMAKE_FLAGS)

fuzz-build: test-deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# What a distribution's package build does: no tests, so GoogleTest is not even looked for.
package-check: test-deps
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
	  -DCMAKE_BUILD_TYPE=Release $(WARNING_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	tools/check-install $(PACKAGE_BUILD)

clean:
	rm -rf build build-sanitize build-fuzz $(PACKAGE_BUILD)
