# The two commands: `make run` and `make test`. Everything else is a step of those.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DCROSSCHART_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
endif

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@tools/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	tools/run-program $(BUILD)

test: build
	tools/run-tests $(BUILD)

bench: build
	tools/run-benchmarks $(BUILD)

clean:
	rm -rf build build-sanitize
