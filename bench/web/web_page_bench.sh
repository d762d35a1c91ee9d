#!/bin/sh
# The web page's size, time to the first screen and idle cost in a headless
# chromium (bench/web/web_page_bench.mjs), beside the native viewer's start.
exec node --experimental-websocket "@PROJECT_SOURCE_DIR@/bench/web/web_page_bench.mjs" \
  "@CMAKE_BINARY_DIR@/web/vellum.html" "@CMAKE_BINARY_DIR@/bench/startup_bench"
