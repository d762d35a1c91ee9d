# The two commands of the README: `make run` and `make test`. `make run`
# installs what running needs, builds the nine programs and vellum-build,
# and opens the issue; `make test` installs the rest and builds and runs
# everything.
JOBS ?= $(shell nproc)
PROGRAMS = vellum frontpic discfill hueroll glide1 glide2 glide3 glide4 plasma vellum-build

.PHONY: all deps deps-run deps-web configure build programs run test test-sanitize bench readme-images deb web clean

all: build

deps-run:
	@scripts/install-deps run

deps:
	@scripts/install-deps test

deps-web:
	@scripts/install-deps web

# Configured again whenever it runs, so a build first made by `make run`
# finds the test libraries that `make test` installed.
configure:
	@cmake --preset default >/dev/null

build/build.ninja:
	@cmake --preset default >/dev/null

programs: deps-run build/build.ninja
	@cmake --build --preset default -j $(JOBS) --target $(PROGRAMS)

build: deps configure
	@cmake --build --preset default -j $(JOBS)

run: programs
	@exec build/bin/vellum

# The web page's browser test opens build/web/vellum.html, so the page is built too.
test: build web
	@ctest --preset default -j $(JOBS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps web
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# Every benchmark, then one table of their figures beside their anchors
# (the web page's figures need the page).
bench: build web
	@scripts/bench-table build/bench build/bench-logs

# The Debian package of the programs, the page and the man pages, and its
# debugging symbols in vellum-dbgsym beside it (scripts/make-deb).
deb: build web
	@scripts/make-deb build build

# The issue as one web page, build/web/vellum.html: the native issue builder
# and title-picture tool first, then the page through Emscripten.
web: deps-web build/build.ninja
	@cmake --build --preset default -j $(JOBS) --target vellum-build title-picture
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@ls -l build/web/vellum.html | awk '{print $$5, $$9}'

# The README's pictures in docs/images/, made by the programs themselves.
readme-images: programs
	@scripts/readme-images build/bin docs/images

clean:
	rm -rf build build-sanitize
