#pragma once

// The wall clock that the tone queue and the pacing run on, and the time of day. The
// real clock is the default; tests install a fake one. Sleeping is the host's.
struct Clock {
    double (*now)();  // seconds, monotonic
    float (*secondsSinceMidnight)();
};

const Clock& wallClock();
void setClock(const Clock& clock);

// Seconds since midnight with hundredths: hours * 3600 + minutes * 60 + seconds + hundredths / 100.
float timeOfDay();
