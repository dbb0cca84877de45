#!/usr/bin/env bash
# Sets up what is missing, builds the program and its data files, starts the loopback game server
# when none is running yet, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVALUNE_TESTS=OFF -DBREVALUNE_BENCH=OFF >/dev/null
cmake --build build
scripts/start-server.sh
export BREVALUNE_PUB_PORT="${BREVALUNE_PUB_PORT:-5080}"
scripts/start-banners.sh
exec build/brevalune "$@"
