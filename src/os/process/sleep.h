#pragma once

// Sleeps until the wall clock's deadline, for a host with nothing to serve meanwhile.
void sleepOnWallClock(double deadline);
