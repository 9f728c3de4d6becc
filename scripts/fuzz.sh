#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 30), starting from its corpus
# in tests/data/corpus/<target> and the sample files in tests/data. What a run learns goes to
# build/fuzz/corpus/<target>; an input that fails is kept in build/fuzz/findings/<target>/
# and the script ends with status 1 after the remaining targets ran.
# SKERRA_FUZZ_SEED fixes libFuzzer's seed so that a run can be repeated; unset (or 0), each
# run explores from a new seed.
# With --merge, nothing is fuzzed: each target's corpus in tests/data/corpus is rebuilt as
# the smallest set of files that covers what it covered, what the runs in build/fuzz/corpus
# found and the sample files (libFuzzer's -merge=1), and each finding that no longer fails
# is added to it as finding-<name>, to be checked on every run from then on.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#        scripts/fuzz.sh --merge [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=run
if [ "${1:-}" = --merge ]; then
    mode=merge
    shift
else
    seconds="${1:-30}"
    shift || true
fi
seed="${SKERRA_FUZZ_SEED:-0}"
scripts/install-deps.sh fuzz
scripts/build.sh fuzz

data=tests/data
declare -A seeds=(
    [fuzz_reading_document]="$data/texts"
    [fuzz_text_blocks]="$data/texts"
    [fuzz_markdown_sections]="$data/texts"
    [fuzz_capture_fixture]="$data/fixtures"
    [fuzz_scene]="$data/scenes"
    [fuzz_replay]="$data/traces $data/fixtures"
    [fuzz_command_line]="$data/arguments"
    [fuzz_preferences]="$data/preferences"
    [fuzz_capture_logs]=""
    [fuzz_atspi_fixture]="$data/atspi"
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_reading_document fuzz_text_blocks
    fuzz_markdown_sections fuzz_capture_fixture fuzz_scene fuzz_replay fuzz_command_line
    fuzz_preferences fuzz_capture_logs fuzz_atspi_fixture)
for target in "${targets[@]}"; do
    if [ -z "${seeds[$target]+set}" ]; then
        echo "fuzz: unknown target $target" >&2
        exit 2
    fi
done

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The preferences store warns about every damaged file it meets.
export QT_LOGGING_RULES="skerra.*=false"
options=(-timeout=10 -rss_limit_mb=2048 -close_fd_mask=3)

merge() { # target
    local target="$1" kept="$data/corpus/$1" found="build/fuzz/corpus/$1"
    local findings="build/fuzz/findings/$1" merged="build/fuzz/merge/$1"
    local log="build/fuzz/logs/$1.merge.log"
    mkdir -p "$kept" "$found" "$findings" "$(dirname "$log")"
    rm -rf "$merged"
    mkdir -p "$merged"
    # Edges only, not how often each ran (-use_counters=0): the kept corpus stays a few
    # hundred files, and the runs that start from it find the counts again in seconds.
    # shellcheck disable=SC2086 # the seed folders are a list
    if ! "build/fuzz/fuzz/$target" "${options[@]}" -merge=1 -use_counters=0 "$merged" "$kept" "$found" \
        ${seeds[$target]} >"$log" 2>&1; then
        echo "fuzz: $target: merge failed, corpus left as it was (see $log)" >&2
        return 1
    fi
    # Findings stay whether or not they add coverage now: each is the input of a fault.
    find "$kept" -maxdepth 1 -name 'finding-*' -exec cp {} "$merged/" \;
    local still=0
    for finding in "$findings"/*; do
        [ -f "$finding" ] || continue
        if "build/fuzz/fuzz/$target" "${options[@]}" "$finding" >>"$log" 2>&1; then
            cp "$finding" "$merged/finding-$(sha1sum "$finding" | cut -c1-40)"
            rm "$finding"
        else
            echo "fuzz: $target: $finding still fails; fix it before merging it" >&2
            still=1
        fi
    done
    find "$kept" -maxdepth 1 -type f -delete
    cp "$merged"/* "$kept/" 2>/dev/null || true
    echo "fuzz: $target: corpus $(find "$kept" -type f | wc -l) files," \
        "$(du -sk "$kept" | cut -f1) KB"
    return $still
}

failed=()
for target in "${targets[@]}"; do
    if [ "$mode" = merge ]; then
        merge "$target" || failed+=("$target")
        continue
    fi
    kept="$data/corpus/$target"
    corpus="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    log="build/fuzz/logs/$target.log"
    mkdir -p "$kept" "$corpus" "$findings" "$(dirname "$log")"
    # New inputs go to the first folder; the kept corpus is only read.
    # shellcheck disable=SC2086 # the seed folders are a list
    if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -seed="$seed" "${options[@]}" \
        -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "$kept" ${seeds[$target]} >"$log" 2>&1; then
        result="nothing found"
    else
        result="FOUND: $(grep -m1 -E 'SUMMARY|ERROR|property violated|deadly signal' "$log" || echo "see $log")"
        failed+=("$target")
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    coverage="$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2 || true)"
    used="$(sed -n 's/^INFO: Seed: //p' "$log" | head -1)"
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s (seed ${used:-?}), coverage ${coverage:-?}," \
        "corpus $(find "$kept" -type f | wc -l) kept + $(find "$corpus" -type f | wc -l) new files: $result"
done
if [ ${#failed[@]} -gt 0 ]; then
    if [ "$mode" = merge ]; then
        echo "fuzz: could not merge ${failed[*]}" >&2
    else
        echo "fuzz: findings in ${failed[*]} (inputs in build/fuzz/findings, logs in build/fuzz/logs)" >&2
    fi
    exit 1
fi
