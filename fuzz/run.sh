#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time in the working directory.
# usage: run.sh [-FLAG=VALUE...] FUZZER SECONDS DICTIONARY SEED...
#   (a SEED is a file or a directory of them; leading flags go to libFuzzer and
#   win over the defaults here)
# libFuzzer adds what it finds to its first corpus directory: it gets copies,
# so the seeds in the repository and the shipped assets stay as they are. A
# crashing input is written here too, even by a harness that works in a folder
# of its own.
set -eu
flags=()
while [[ $1 == -* ]]; do
    flags+=("$1")
    shift
done
fuzzer=$1 seconds=$2 dictionary=$3
shift 3
rm -rf corpus
mkdir corpus
for seed in "$@"; do
    if [ -d "$seed" ]; then cp "$seed"/* corpus/; else cp "$seed" corpus/; fi
done
exec "$fuzzer" -dict="$dictionary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$PWD/crash-" "${flags[@]}" corpus
