#pragma once

// Sleeps until the wall clock's deadline, for a host with nothing to serve meanwhile.
void sleepOnWallClock(double deadline);

// Sleeps for seconds, none when not above 0; ends early when a signal comes, so that an
// end asked for is seen at once.
void sleepFor(double seconds);
