#include "parts/keys/sequence_filter.h"

#include <cstddef>

namespace {

constexpr char escape = '\x1b';
// An Escape key on its own, as a sequence that cannot run into the next key: libtermkey
// would take Escape Escape x as a single Alt+x.
constexpr std::string_view escapeKey = "\x1b[27u";
// Key sequences have at most three short parameters (Escape [ 27 ; 5 ; 9 ~).
constexpr std::size_t longestParameters = 12;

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
    if (held == "\x1b\x1b") {
        out += escapeKey;
        out += escape;
    } else if (!discarding) {
        out += held;
    }
    held.clear();
    discarding = false;
    mouseBytesToSkip = 0;
    continuationBytes = 0;
}

void SequenceFilter::filterByte(unsigned char byte, std::string& out) {
    if (mouseBytesToSkip > 0) {
        --mouseBytesToSkip;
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
    // Escape P and Escape ] would begin a control string that swallows the keys after
    // it; as keys they are Alt+P, and Alt+] where Alt is ignored.
    if (byte == 'P') {
        out += "\x1bp";
        return;
    }
    if (byte != ']')
        out += escape;
    plain(byte, out);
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
