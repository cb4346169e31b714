#pragma once

#include <string>
#include <string_view>

// The keyboard buffer: at most 15 keys, each one character or a zero byte and a scan
// code; further keys are dropped.
void resetKeyboard();
void pushKey(std::string_view key);

// Whether a key is waiting in the buffer.
bool keyWaiting();

// Never waits: the oldest waiting key, or empty. Where an end was asked for, ends the
// program instead.
std::string pollKey();

// Polls until a key comes and returns it; returns empty at once when there is no keyboard.
std::string waitForKey();
