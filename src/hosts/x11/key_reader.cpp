#include "hosts/x11/key_reader.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <clocale>
#include <string>

#include "hosts/x11/window_keys.h"

bool KeyReader::filtered(XEvent& event) {
    return inputContext_ != nullptr && XFilterEvent(&event, None) == True;
}

// The input method works in the user's locale, which the program does not otherwise use:
// it is taken only while the method is opened.
void KeyReader::openInputMethod() {
    inputMethodTried_ = true;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current != nullptr ? current : "C";
    if (std::setlocale(LC_CTYPE, "") != nullptr && XSupportsLocale() == True) {
        XSetLocaleModifiers("");
        inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    }
    if (inputMethod_ != nullptr) {
        inputContext_ = XCreateIC(inputMethod_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                  XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    }
    if (inputContext_ != nullptr)
        XSetICFocus(inputContext_);
    std::setlocale(LC_CTYPE, before.c_str());
}

ReadKey KeyReader::pressed(XKeyEvent& event) {
    ReadKey read;
    // The input method gives a composed character as a press of key code 0.
    const unsigned code = event.keycode & 0xFF;
    if (code != 0 && held_[code])
        return read;  // a repeat of a key held down
    held_[code] = code != 0;
    std::array<char, 64> text{};
    KeySym key = NoSymbol;
    const int length =
        XLookupString(&event, text.data(), static_cast<int>(text.size()), &key, nullptr);
    if (key == XK_Return && (event.state & Mod1Mask) != 0) {
        read.altEnter = true;
        return read;
    }
    read.key = pressedKey(key, event.state);
    if (!read.key.empty())
        return read;  // a character key given here (Alt+A) types nothing more
    if (!inputMethodTried_ &&
        needsInputMethod(key, {text.data(), static_cast<std::size_t>(length)})) {
        openInputMethod();
        // A key that composes starts its composition there; another is read through it.
        if (composes(key)) {
            if (inputContext_ != nullptr) {
                XEvent again{};
                again.xkey = event;
                XFilterEvent(&again, None);
            }
            return read;
        }
    }
    if (inputContext_ != nullptr) {
        Status status = 0;
        const int bytes = Xutf8LookupString(inputContext_, &event, text.data(),
                                            static_cast<int>(text.size()), &key, &status);
        if (status == XLookupChars || status == XLookupBoth)
            read.typed = typedUtf8({text.data(), static_cast<std::size_t>(bytes)});
        return read;
    }
    read.typed = typedText(key, {text.data(), static_cast<std::size_t>(length)});
    return read;
}

// Without detectable repeats, the server's repeats come as a release and a press at the
// same time: such a release keeps the key held.
void KeyReader::released(const XKeyEvent& event) {
    if (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type == KeyPress && next.xkey.keycode == event.keycode &&
            next.xkey.time == event.time)
            return;
    }
    held_[event.keycode & 0xFF] = false;
}
