# Shared by the scripts that start a loopback server in the background: whether something listens on
# 127.0.0.1:PORT, and the wait for a server just started to listen.

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# wait_listening PORT NAME LOG: up to five seconds; a server that never listens is reported.
wait_listening() {
    for _ in $(seq 50); do
        listening "$1" && return 0
        sleep 0.1
    done
    echo "$2: the server did not start; see $3" >&2
    return 1
}
