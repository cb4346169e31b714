#pragma once

#include <string>
#include <string_view>

// Passes on terminal input with only the escape sequences that keys send. libtermkey 0.22
// reads out of bounds on some sequences no key sends (intermediate bytes, missing
// parameters, a C1 control where a character starts), so those are dropped whole before
// it sees them. An Escape, or a CSI sequence still missing its final byte, is held until
// the rest arrives or it is flushed.
class SequenceFilter {
  public:
    // Appends to out what may go on now.
    void filter(std::string_view bytes, std::string& out);

    // Appends what is held, as it stands.
    void flush(std::string& out);

    bool holding() const { return !held.empty(); }

  private:
    void filterByte(unsigned char byte, std::string& out);
    void afterEscape(unsigned char byte, std::string& out);
    void inCsi(unsigned char byte, std::string& out);
    void plain(unsigned char byte, std::string& out);

    std::string held;         // one or two Escapes, maybe then [ and parameters so far
    bool discarding = false;  // the held CSI sequence is one no key sends
    int mouseBytesToSkip = 0;
    int continuationBytes = 0;  // still due in the UTF-8 character being passed on
};
