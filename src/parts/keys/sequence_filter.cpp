#include "parts/keys/sequence_filter.h"

#include <cstddef>

namespace {

constexpr char escape = '\x1b';
constexpr char bell = '\a';
// An Escape key on its own, as a sequence that cannot run into the next key: libtermkey
// would take Escape Escape x as a single Alt+x.
constexpr std::string_view escapeKey = "\x1b[27u";
// Key sequences have at most three short parameters (Escape [ 27 ; 5 ; 9 ~).
constexpr std::size_t longestParameters = 12;
// The bytes after an Escape that begin a control string (DCS, OSC, APC, PM, SOS): only
// terminals send them, as answers, ended by Escape \ (or by a bell after OSC).
constexpr std::string_view stringIntroducers = "P]_^X";
// A bracketed paste's start (Escape [ 200 ~ has come) and end.
constexpr std::string_view pasteStart = "200";
constexpr std::string_view pasteEnd = "\x1b[201~";

bool isFinalByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

bool isParameterByte(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || byte == ';';
}

// How many continuation bytes libtermkey reads after a UTF-8 lead byte.
int continuationsAfter(unsigned char lead) {
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return lead < 0xFE ? 5 : 0;
}

// Digits separated by single semicolons, every parameter present: then libtermkey sets
// each parameter it reads.
bool isWellFormed(std::string_view parameters) {
    bool digitSeen = false;
    for (const char c : parameters) {
        if (c == ';' && !digitSeen)
            return false;
        digitSeen = c != ';';
    }
    return parameters.empty() || digitSeen;
}

std::size_t parameterCount(std::string_view parameters) {
    std::size_t count = parameters.empty() ? 0 : 1;
    for (const char c : parameters)
        count += c == ';' ? 1 : 0;
    return count;
}

// The sequences keys send, by final byte: cursor and function keys, Shift+Tab, CSI ~ and
// CSI u keys, and the Escape [ [ that the Linux console's F1 to F5 begin with.
bool isKeySequence(std::string_view parameters, unsigned char final) {
    if (!isWellFormed(parameters))
        return false;
    if (std::string_view("ABCDEFHPQRSZ").find(static_cast<char>(final)) != std::string_view::npos)
        return true;
    if (final == '[')
        return parameters.empty();
    if (final == 'u')
        return !parameters.empty();
    if (final == '~') {
        // Escape [ 27 ; modifiers ; character ~ is a key with other modifiers.
        const bool otherModifiers = parameters == "27" || parameters.substr(0, 3) == "27;";
        return !parameters.empty() && (!otherModifiers || parameterCount(parameters) >= 3);
    }
    return false;
}

}  // namespace

void SequenceFilter::filter(std::string_view bytes, std::string& out) {
    for (const char c : bytes)
        filterByte(static_cast<unsigned char>(c), out);
}

void SequenceFilter::flush(std::string& out) {
    if (string == String::begun) {
        introducerAlone(out);
        if (stringEscape)
            out += escapeKey;
    } else if (held == "\x1b\x1b") {
        out += escapeKey;
        out += escape;
    } else if (!discarding) {
        out += held;
    }
    held.clear();
    discarding = false;
    mouseBytesToSkip = 0;
    continuationBytes = 0;
    string = String::none;
    stringEscape = false;
    pasting_ = false;
    pasteKeyDue = false;
    pasteEndMatched = 0;
}

void SequenceFilter::filterByte(unsigned char byte, std::string& out) {
    if (pasting_ && pasteKeyDue) {
        pasteKey(byte, out);
    } else if (pasting_) {
        inPaste(byte);
    } else if (mouseBytesToSkip > 0) {
        --mouseBytesToSkip;
    } else if (string != String::none) {
        inString(byte, out);
    } else if (held.empty()) {
        plain(byte, out);
    } else if (held.back() == escape) {
        afterEscape(byte, out);
    } else {
        inCsi(byte, out);
    }
}

void SequenceFilter::afterEscape(unsigned char byte, std::string& out) {
    if (byte == '[') {
        held += '[';
        return;
    }
    if (held.size() == 2) {  // the first of two Escapes is a key of its own
        out += escapeKey;
        held.assign(1, escape);
    }
    if (byte == escape) {
        held.assign(2, escape);
        return;
    }
    held.clear();
    if (byte >= 0x80 && byte < 0xC0) {  // dropped below, so the Escape stands alone
        out += escapeKey;
        return;
    }
    if (stringIntroducers.find(static_cast<char>(byte)) != std::string_view::npos) {
        string = String::begun;
        introducer = static_cast<char>(byte);
        return;
    }
    out += escape;
    plain(byte, out);
}

void SequenceFilter::inString(unsigned char byte, std::string& out) {
    if (stringEscape) {
        stringEscape = false;
        if (byte == '\\') {  // the string's end
            string = String::none;
            return;
        }
        // Another Escape ends the string unfinished and begins a sequence of its own; an
        // introducer with nothing after it was a key.
        if (string == String::begun)
            introducerAlone(out);
        string = String::none;
        held.assign(1, escape);
        afterEscape(byte, out);
        return;
    }
    if (byte == escape) {
        stringEscape = true;
    } else if (byte == bell) {
        string = String::none;
    } else {
        string = String::content;
    }
}

// Typed alone, the introducers are keys with Alt: Alt+P, and ], _ and ^ where Alt is
// ignored. libtermkey would take Escape P and Escape ] as a string's start again.
void SequenceFilter::introducerAlone(std::string& out) const {
    if (introducer == 'P') {
        out += "\x1bp";
    } else if (introducer == ']') {
        out += ']';
    } else {
        out += escape;
        out += introducer;
    }
}

// A paste is one key press, its first character, as the keyboard would have given it
// first; a paste that begins with a sequence, or is empty, gives none.
void SequenceFilter::pasteKey(unsigned char byte, std::string& out) {
    const bool continuation = byte >= 0x80 && byte < 0xC0;
    if (byte == escape || (continuationBytes > 0 && !continuation)) {
        pasteKeyDue = false;
        continuationBytes = 0;
        inPaste(byte);
        return;
    }
    plain(byte, out);
    pasteKeyDue = continuationBytes > 0;
}

void SequenceFilter::inPaste(unsigned char byte) {
    if (byte == static_cast<unsigned char>(pasteEnd[pasteEndMatched])) {
        ++pasteEndMatched;
    } else {
        pasteEndMatched = byte == escape ? 1 : 0;
    }
    if (pasteEndMatched == pasteEnd.size()) {
        pasting_ = false;
        pasteEndMatched = 0;
    }
}

void SequenceFilter::inCsi(unsigned char byte, std::string& out) {
    const std::size_t parametersStart = held.find('[') + 1;
    if (isParameterByte(byte) && held.size() < parametersStart + longestParameters) {
        held += static_cast<char>(byte);
        return;
    }
    if (byte >= 0x20 && byte < 0x40) {  // too long, or bytes that no key sends
        discarding = true;
        return;
    }
    std::string sequence = std::move(held);
    held.clear();
    const bool dropped = discarding;
    discarding = false;
    if (!isFinalByte(byte)) {  // a control byte cancels the sequence and counts itself
        filterByte(byte, out);
        return;
    }
    const std::string_view parameters = std::string_view(sequence).substr(parametersStart);
    if (byte == 'M' && !dropped && parameters.empty()) {
        mouseBytesToSkip = 3;  // a mouse report: three raw bytes follow
        return;
    }
    if (!dropped && byte == '~' && parameters == pasteStart) {
        pasting_ = true;
        pasteKeyDue = true;
        return;
    }
    if (dropped || !isKeySequence(parameters, byte))
        return;
    out += sequence;
    out += static_cast<char>(byte);
}

void SequenceFilter::plain(unsigned char byte, std::string& out) {
    if (continuationBytes > 0) {
        if (byte >= 0x80 && byte < 0xC0) {
            --continuationBytes;
            out += static_cast<char>(byte);
            return;
        }
        continuationBytes = 0;  // libtermkey ends the character here
    }
    if (byte == escape) {
        held.assign(1, escape);
        return;
    }
    // A C1 control or a stray continuation byte is no character, and libtermkey would
    // take 0x9B as the start of a sequence.
    if (byte >= 0x80 && byte < 0xC0)
        return;
    if (byte >= 0xC0)
        continuationBytes = continuationsAfter(byte);
    out += static_cast<char>(byte);
}
