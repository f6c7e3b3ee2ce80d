#!/usr/bin/env bash
# Builds the benchmarks (release) and runs them, every figure in one run:
#   generator   a unique 9x12 level at grades 1 to 5, seeds 1 to 200 of each grade (the
#               goals beside: goal_median_ms, goal_p95_ms); the levels made past the pack (61 to
#               160) and the dailies of twelve weeks, by their recipes (median_ms, p95_ms,
#               worst_ms), each on one thread (threads:1) and on the threads
#               taut-levels uses (threads:N), with the CPU time per level of all threads
#               (cpu_ms); grade 6 is never made, see taut-levels generate; and boards past
#               the game's (15x20, 20x20, 30x30) at grades 1 to 3, seeds 1 to 20, one thread,
#               with the solver's median time to prove each made level unique (solve_ms) and
#               the seeds that made none (missed), each level checked unique and of its grade;
#               and the numbers of the made grade-5 levels against the shipped ones
#               (BM_ClueSpread: mean_number, small_share of 2s and 3s, worst_small_share)
#   frame       the game's step alone, headless (median_ms, p99_ms), and the whole windowed frame
#               (median_ms, p99_ms, with goal_median_ms and goal_p99_ms beside them, and cpu_ms, the
#               CPU time of all the process's threads a frame) on a 9x12 level with twenty bands
#               and a running wave; the title menu drawn frame after frame (the same figures); exec
#               to the first presented frame (median_ms, goal_ms) and the slowest frame of the rest
#               of that first second, with the menu drawn every frame and Play pressed
#               (first_second_worst_ms, first_second_goal_ms); peak memory of a windowed run of 800 frames
#               (peak_MiB, and where its memory is at the end: end_anon_MiB, end_file_MiB and
#               end_llvm_MiB, the GL driver's compiler library); the CPU a second of a window left
#               alone on a fresh board and on the title menu costs (cpu_ms_per_s, with the frames
#               drawn and run a second); and two frames built from engine parts alone.
#   making      levels past the pack in a window at 60 frames a second, made on a worker
#               (over_frames:0, the window build) and over frames on the main thread
#               (over_frames:1, as the browser build makes them): from the win to the next board
#               on the screen (win_to_board_median_ms, win_to_board_worst_ms) when Next is taken
#               at once (play_ms:0) or after a second of play, and the frames meanwhile
#               (frame_p99_ms, longest_frame_ms, beside goal_frame_ms)
#   web idle    the same two still screens in the page under headless Chromium: the main thread's
#               task time a second as the DevTools protocol counts it (cpu_ms_per_s); the page is
#               built first (scripts/web.sh). WEB=0 leaves this and the next row out.
#   web making  the page making levels over its frames: a hard daily opened from the menu (made
#               once asked for) and the next level after level 63 is solved by drags (made while
#               it is played): from the ask (Daily, or the win) to the board ready, from the tap
#               to the board on the screen, and the longest frame meanwhile beside the goal.
# Windows render offscreen under Mesa's software rasteriser with four threads unless LP_NUM_THREADS
# says otherwise: the renderer's choices follow that count. JOBS sets the build's parallelism.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" --test
build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_BENCH=ON -DTAUT_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target bench_generator bench_frame bench_making
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
"$build/bench/generator/bench_generator" "$@"
"$build/bench/frame/bench_frame" "$@" 2>/dev/null
"$build/bench/making/bench_making" "$@" 2>/dev/null
if [ "${WEB:-1}" != 0 ]; then
  "$here/scripts/web.sh" >/dev/null
  node "$here/bench/web/idle_cpu.js" "$here/build/web"
  node "$here/bench/web/making.js" "$here/build/web" "$build"
fi
