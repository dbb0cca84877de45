#!/usr/bin/env bash
# Starts the loopback game server in the background on 127.0.0.1:5000, unless something already
# listens there. Its data lives in ${XDG_DATA_HOME:-~/.local/share}/brevalune/server/; on the very
# first start a few local test accounts are created (see README).
set -euo pipefail
cd "$(dirname "$0")/.."

port="${BREVALUNE_SERVER_PORT:-5000}"
server=build/brevalune-server

source scripts/listening.sh

if listening "$port"; then
    exit 0
fi
if [[ ! -x "$server" ]]; then
    echo "start-server: $server is missing; build first" >&2
    exit 1
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/brevalune/server"
mkdir -p "$data"
seed=()
if [[ ! -e "$data/server.db" ]]; then
    seed=(--add-account anna:anna --add-account bob:bob --add-account carl:carl --add-account sysop:sysop:1)
fi

# The banners come from the loopback banner server (scripts/start-banners.sh), every two minutes.
nohup "$server" --port "$port" --data "$data" --servpub "localhost/:2:localhost" "${seed[@]}" >>"$data/server.log" 2>&1 </dev/null &
disown

wait_listening "$port" start-server "$data/server.log"
