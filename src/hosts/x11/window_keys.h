#pragma once

#include <X11/X.h>

#include <string>
#include <string_view>

// A key pressed in the window, from its key symbol (as XLookupString gives it, with Shift
// applied) and the event's modifier state, as a PC keyboard's key string; empty for a key
// that gives none of its own: typed characters come as text, modifiers alone give nothing.
std::string pressedKey(KeySym key, unsigned state);

// What a key typed, as code page 437 codes: the Latin-1 text XLookupString gave, or the
// character of a key symbol that names one in Unicode; control characters and those the
// code page lacks are dropped.
std::string typedText(KeySym key, std::string_view latin1);

// The same for UTF-8 text from an input method.
std::string typedUtf8(std::string_view utf8);

// Whether a key starts a composed character (a dead key or Compose).
bool composes(KeySym key);

// Whether only an input method turns the key into text: a key that composes, or a
// character of the older key symbol sets beyond Latin-1 (Greek, Cyrillic and the rest),
// for which XLookupString typed nothing.
bool needsInputMethod(KeySym key, std::string_view latin1);
