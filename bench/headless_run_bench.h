#pragma once

// run_N/BINARY: whole headless runs at --speed max of an N-line figure, spawned as a user
// runs them, of the program built here ("quelix") and, when QUELIX_BASELINE names one, of
// the program as built before the fast drawing ("today"). Counters: frames_per_s and
// first_frame_ms (start-up to the end of a one-frame run).
void registerHeadlessRunBenchmarks();
