#!/usr/bin/env bash
# Starts the loopback banner server in the background on 127.0.0.1:5080 (BREVALUNE_PUB_PORT), unless
# something already listens there. It serves the banner pages and pictures the build draws into
# build/banners/.
set -euo pipefail
cd "$(dirname "$0")/.."

port="${BREVALUNE_PUB_PORT:-5080}"
server=build/brevalune-banners
root=build/banners

source scripts/listening.sh

if listening "$port"; then
    exit 0
fi
if [[ ! -x "$server" || ! -e "$root/index.htm" ]]; then
    echo "start-banners: $server or $root is missing; build first" >&2
    exit 1
fi

log="${XDG_DATA_HOME:-$HOME/.local/share}/brevalune/banners.log"
mkdir -p "$(dirname "$log")"
nohup "$server" --port "$port" --root "$root" --id "LOOPBACK-1" >>"$log" 2>&1 </dev/null &
disown

wait_listening "$port" start-banners "$log"
