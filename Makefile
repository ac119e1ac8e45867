# make run   - installs what is missing to build and run, builds, starts Morvel
# make test  - installs what is missing to test, builds, runs every test (as CI does)
# make package - installs what is missing to test, builds, makes morvel_<version>_<arch>.deb in
#              $(BUILD)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps test-deps build run test package format clean

all: build

deps:
	@bash scripts/install-deps.sh run

test-deps:
	@bash scripts/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DMORVEL_WERROR=ON -DMORVEL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: test-deps
	@bash scripts/run-tests.sh

package: test-deps build
	@cd $(BUILD) && cpack -G DEB

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-*
