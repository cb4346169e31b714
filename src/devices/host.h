#pragma once

#include <string_view>

#include "devices/tone.h"

// A change of the text screen, as the devices report it to the host.
struct TextChange {
    enum class Kind {
        put,          // code and attribute written at row, column
        newLine,      // a line end or a wrap; row is the cursor's row after it (24 after a scroll)
        cleared,      // the screen cleared in attribute
        cursorMoved,  // the cursor set to row, column
    };
    Kind kind;
    int row = 1;
    int column = 1;
    unsigned char code = 0;
    unsigned char attribute = 0;
};

// The OS side of the devices: every interaction of the devices with the machine they run
// on goes through the active host, one per run. The devices keep all state and call it at
// natural points. Every hook but sleeping and saying a line has a do-nothing default.
class Host {
  public:
    virtual ~Host() = default;

    // Returns at or after the wall clock's deadline (seconds); pacing, the tone queue and
    // the freeze wait here, so a host can serve its window meanwhile.
    virtual void sleepUntil(double deadline) = 0;

    // Display: the graphics screen was entered, or is about to be left.
    virtual void graphicsEntered() {}
    virtual void graphicsLeaving() {}

    // Text screen changes, in the order they happen.
    virtual void textChanged(const TextChange& /*change*/) {}

    // Keyboard: deliver waiting keys with pushKey(). awaitKey blocks until a key was pushed
    // or the run was asked to end (then true), or returns false at once without a keyboard.
    virtual void pollInput() {}
    virtual bool awaitKey() { return false; }

    // The tone schedule as it changes: a tone with its start and end on the wall clock, and
    // every tone cut off at a time.
    virtual void toneScheduled(const Tone& /*tone*/) {}
    virtual void tonesCut(double /*at*/) {}

    // The console bell.
    virtual void ringBell() {}

    // The program is about to end: restore whatever the host changed.
    virtual void programEnding(int /*status*/) {}

    // A line the program's end says to the user (a failure, a line kept for the end), after
    // programEnding; by default "quelix: " and the message on standard error. Allocates
    // nothing, as the end for want of memory says its line here too.
    virtual void sayLine(std::string_view message);
};

// The host that the devices call; one must be set before any device is used.
Host& activeHost();
void setActiveHost(Host& host);
