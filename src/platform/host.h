#pragma once

#include <string_view>

// The OS side of the platform. The devices keep all state and call the active host at
// natural points; one host is active per run. Every hook has a do-nothing default, so a
// host implements only what it shows, sounds or reads.
class Host {
  public:
    virtual ~Host() = default;

    // Display: the graphics screen was entered, or is about to be left.
    virtual void graphicsEntered() {}
    virtual void graphicsLeaving() {}

    // Text screen changes, in the order they happen. A new line is a line end or a wrap,
    // given with the cursor's row after it (24 again when rows 1-24 scrolled up).
    virtual void textPut(int /*row*/, int /*column*/, unsigned char /*code*/,
                         unsigned char /*attribute*/) {}
    virtual void textNewLine(int /*row*/) {}
    virtual void textCleared(unsigned char /*attribute*/) {}
    virtual void textCursorMoved(int /*row*/, int /*column*/) {}

    // Keyboard: deliver waiting keys with pushKey(). awaitKey blocks until at least one
    // key was pushed and returns true, or returns false at once when there is no keyboard.
    virtual void pollInput() {}
    virtual bool awaitKey() { return false; }

    // The console bell.
    virtual void ringBell() {}

    // The program is about to end: restore whatever the host changed.
    virtual void programEnding(int /*status*/) {}
};

// The host that the platform calls; a host that does nothing until one is set.
Host& activeHost();
void setActiveHost(Host& host);
