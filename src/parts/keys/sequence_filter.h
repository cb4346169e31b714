#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Passes on terminal input with only the escape sequences that keys send. libtermkey 0.22
// reads out of bounds on some sequences no key sends (intermediate bytes, missing
// parameters, a C1 control where a character starts), so those are dropped whole before
// it sees them, and with them the terminal's answers to questions (CSI replies and the
// control strings DCS, OSC, APC, PM and SOS) whenever they come. A bracketed paste is one
// key press, its first character; the rest of it is dropped. An Escape, a sequence or string still
// missing its end, or a paste not yet ended, is held until the rest arrives or it is flushed.
class SequenceFilter {
  public:
    // Appends to out what may go on now.
    void filter(std::string_view bytes, std::string& out);

    // Appends what is held, as it stands: a string's introducer alone is the key it also
    // is; the rest of an answer or a paste is dropped.
    void flush(std::string& out);

    bool holding() const { return !held.empty() || string != String::none || pasting_; }
    // Whether what is held is surely no key: an answer or a paste begun, whose rest may
    // come in pieces over a slow link.
    bool holdingAnswer() const { return discarding || string == String::content || pasting_; }
    bool pasting() const { return pasting_; }

  private:
    void filterByte(unsigned char byte, std::string& out);
    void afterEscape(unsigned char byte, std::string& out);
    void inCsi(unsigned char byte, std::string& out);
    void plain(unsigned char byte, std::string& out);
    void inString(unsigned char byte, std::string& out);
    void introducerAlone(std::string& out) const;
    void pasteKey(unsigned char byte, std::string& out);
    void inPaste(unsigned char byte);

    enum class String { none, begun, content };

    std::string held;         // one or two Escapes, maybe then [ and parameters so far
    bool discarding = false;  // the held CSI sequence is one no key sends
    int mouseBytesToSkip = 0;
    int continuationBytes = 0;  // still due in the UTF-8 character being passed on
    String string = String::none;
    char introducer = 0;        // the byte after the Escape that began the string
    bool stringEscape = false;  // an Escape in the string: its end, if a backslash follows
    bool pasting_ = false;
    bool pasteKeyDue = false;         // the paste's first character is still to pass
    std::size_t pasteEndMatched = 0;  // how much of the paste's end marker has come
};
