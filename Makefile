# The two commands of the README: `make run` and `make test`. Both install
# what is missing, configure and build first.
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize bench readme-images clean

all: build

deps:
	@scripts/install-deps

build/build.ninja: | deps
	@cmake --preset default >/dev/null

configure: build/build.ninja

build: deps configure
	@cmake --build --preset default -j $(JOBS)

run: build
	@if [ -x build/bin/vellum ]; then exec build/bin/vellum; else exec build/bin/screen_test; fi

test: build
	@ctest --preset default -j $(JOBS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

bench: build
	@for b in build/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

# The README's pictures in docs/images/, made by the programs themselves.
readme-images: build
	@scripts/readme-images build/bin docs/images

clean:
	rm -rf build build-sanitize
