#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "parts/keys/sequence_filter.h"

struct TermKey;

// Turns bytes typed at a terminal into PC key strings. It reads nothing itself: the caller
// pushes the bytes it read and takes the keys. Bytes that may begin a longer sequence (a
// lone Escape) wait for the rest until the caller forces them after a pause. The
// terminal's answers give no keys, and a bracketed paste only its first.
class TerminalKeys {
  public:
    // term is the TERM value, whose terminfo names the terminal's keys; the common CSI and
    // SS3 sequences are known without it.
    explicit TerminalKeys(const std::string& term);
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    void push(std::string_view bytes);

    // The next key string, or empty when no key is ready.
    std::string nextKey();

    // True while bytes wait that may begin a longer sequence, or while the rest of a
    // terminal's answer or of a paste is due.
    bool waiting() const { return incomplete || filter.holding(); }
    bool pasting() const { return filter.pasting(); }

    // How long a pause ends the wait for the rest of such bytes, before forcing them.
    int waitMilliseconds() const;

    // Takes the waiting bytes as they stand: a lone Escape becomes Escape.
    void force();

  private:
    void pushFiltered();
    void decode(bool forced);

    TermKey* termKey = nullptr;
    SequenceFilter filter;
    std::string filtered;  // bytes through the filter, not yet handed to libtermkey
    std::string ready;     // decoded key strings back to back, from readyStart on
    std::size_t readyStart = 0;
    bool incomplete = false;
    bool linuxFunctionKeyStarted = false;  // Escape [ [ taken, its letter still to come
};
