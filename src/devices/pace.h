#pragma once

// Machine time: each service costs emulated time, and the run sleeps while machine time
// is ahead of the wall clock. A speed of 0 turns pacing off.
void startPacing(double speed);
void chargeMachineTime(double microseconds);
// Two charges in one call, added one after the other as two calls would add them.
void chargeMachineTime(double firstMicroseconds, double thenMicroseconds);

// Sleeps while machine time is ahead; after a stall it takes the wall clock's time
// instead of racing to catch up.
void keepPace();

// Machine time ahead by less than this is not slept off: 4 ms, or what a host sets. A
// window sets its display's refresh, as frames drawn more often than it shows are not
// seen, and each wake-up costs the processor more than a few frames do. startPacing keeps it.
void setShortestPaceSleep(double seconds);
inline constexpr double defaultShortestPaceSleep = 0.004;

// Machine time in seconds on the wall clock's scale.
double machineTime();

// Machine time at the original machine's own speed since pacing started, counted at any
// speed and with pacing off: a recording is timed on it.
double emulatedSeconds();
