#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <string>

// What a key press in the window gave.
struct ReadKey {
    bool altEnter = false;  // the window's own key: fullscreen and back
    std::string key;        // a PC key string, or empty
    std::string typed;      // code page 437 codes, one key each
};

// Reads the window's keys: a key held down is one press, its repeats nothing. Composed
// characters (a dead key, Compose) need the input method, which reads the locale's
// Compose table: it is opened the first time such a key is pressed, not before.
class KeyReader {
  public:
    // The input method, once open, goes with the display's closing.
    KeyReader(Display* display, Window window) : display_(display), window_(window) {}

    // Whether the input method took the event; every event goes through here first.
    bool filtered(XEvent& event);
    // A key press or release; a press gives what it typed.
    ReadKey pressed(XKeyEvent& event);
    void released(const XKeyEvent& event);
    // Keys released while the window had no focus were not seen: none is held now.
    void focusChanged() { held_.reset(); }

  private:
    void openInputMethod();

    Display* display_;
    Window window_;
    std::bitset<256> held_;  // by key code
    bool inputMethodTried_ = false;
    XIM inputMethod_ = nullptr;
    XIC inputContext_ = nullptr;
};
