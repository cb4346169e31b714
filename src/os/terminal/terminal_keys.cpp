#include "os/terminal/terminal_keys.h"

#include <termkey.h>

#include <charconv>
#include <stdexcept>

#include "parts/keys/pc_keys.h"

namespace {

// Terminfo names modified function keys as F13 and above (Shift+F1 is F13 for xterm).
// Hiding them lets the CSI decoding see them as F1 to F12 with a modifier, which is
// ignored.
const char* withoutModifiedFunctionKeys(const char* name, const char* value, void* /*data*/) {
    const std::string_view capability = name;
    constexpr std::string_view prefix = "key_f";
    if (capability.substr(0, prefix.size()) != prefix)
        return value;
    int number = 0;
    const std::string_view digits = capability.substr(prefix.size());
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number > 12 ? nullptr : value;
}

bool isAsciiLetter(long codePoint) {
    return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
}

std::string characterKey(const TermKeyKey& key) {
    const long codePoint = key.code.codepoint;
    if ((key.modifiers & TERMKEY_KEYMOD_CTRL) != 0) {
        if (codePoint == 'j')  // a line feed is Enter, as a terminal in cooked mode reads it
            return "\r";
        if (codePoint >= 'a' && codePoint <= 'z')
            return std::string(1, static_cast<char>(codePoint - 'a' + 1));
        if (codePoint >= '\\' && codePoint <= '_')  // Ctrl+\ ] ^ _ are 28 to 31 as on the PC
            return std::string(1, static_cast<char>(codePoint & 0x1F));
        return {};  // no control code of its own
    }
    // An Escape before a letter is how terminals send Alt with it.
    if ((key.modifiers & TERMKEY_KEYMOD_ALT) != 0 && isAsciiLetter(codePoint))
        return extendedKey(letterScanCode(static_cast<char>(codePoint)));
    if (codePoint == 0)  // no key of its own; a zero byte only begins an extended key
        return {};
    return typedCodes(key.utf8);
}

std::string functionKey(int number) {
    if (number >= 1 && number <= 10)
        return extendedKey(59 + number - 1);
    if (number == 11 || number == 12)
        return extendedKey(133 + number - 11);
    return {};
}

std::string symbolKey(TermKeySym symbol) {
    switch (symbol) {
        case TERMKEY_SYM_BACKSPACE:
        case TERMKEY_SYM_DEL:  // 127, which most terminals send for Backspace
            return "\b";
        case TERMKEY_SYM_TAB:
            return "\t";
        case TERMKEY_SYM_ENTER:
            return "\r";
        case TERMKEY_SYM_ESCAPE:
            return "\x1b";
        case TERMKEY_SYM_SPACE:
            return " ";
        case TERMKEY_SYM_UP:
            return extendedKey(72);
        case TERMKEY_SYM_DOWN:
            return extendedKey(80);
        case TERMKEY_SYM_LEFT:
            return extendedKey(75);
        case TERMKEY_SYM_RIGHT:
            return extendedKey(77);
        case TERMKEY_SYM_HOME:
        case TERMKEY_SYM_FIND:  // the vt220's label for ESC[1~, Home on a PC keyboard
            return extendedKey(71);
        case TERMKEY_SYM_END:
        case TERMKEY_SYM_SELECT:  // ESC[4~, End
            return extendedKey(79);
        case TERMKEY_SYM_PAGEUP:
            return extendedKey(73);
        case TERMKEY_SYM_PAGEDOWN:
            return extendedKey(81);
        case TERMKEY_SYM_INSERT:
            return extendedKey(82);
        case TERMKEY_SYM_DELETE:
            return extendedKey(83);
        default:
            return {};
    }
}

// Modifiers on keys other than letters are ignored; mouse reports, terminal replies and
// unknown sequences give nothing.
std::string keyString(const TermKeyKey& key) {
    switch (key.type) {
        case TERMKEY_TYPE_UNICODE:
            return characterKey(key);
        case TERMKEY_TYPE_FUNCTION:
            return functionKey(key.code.number);
        case TERMKEY_TYPE_KEYSYM:
            return symbolKey(key.code.sym);
        default:
            return {};
    }
}

// The Linux console sends F1 to F5 as Escape [ [ and a letter A to E. Terminfo knows the
// whole sequence, but when the letter comes in a later read, libtermkey has already taken
// Escape [ [ as a sequence of its own; the letter is then joined to it here.
bool isLinuxFunctionKeyStart(TermKey* termKey, const TermKeyKey& key) {
    if (key.type != TERMKEY_TYPE_UNKNOWN_CSI)
        return false;
    long arguments[16];
    std::size_t argumentCount = 16;
    unsigned long command = 0;
    return termkey_interpret_csi(termKey, &key, arguments, &argumentCount, &command) ==
               TERMKEY_RES_KEY &&
           argumentCount == 0 && command == '[';
}

int linuxFunctionKeyNumber(const TermKeyKey& key) {
    const bool letter = key.type == TERMKEY_TYPE_UNICODE && key.modifiers == 0 &&
                        key.code.codepoint >= 'A' && key.code.codepoint <= 'E';
    return letter ? static_cast<int>(key.code.codepoint - 'A' + 1) : 0;
}

}  // namespace

TerminalKeys::TerminalKeys(const std::string& term) {
    // UTF-8 whatever the locale says; keypad keys as the keys they stand for; started by
    // hand so that the terminfo hook is in place when terminfo is read.
    termKey = termkey_new_abstract(
        term.c_str(), TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_NOSTART);
    if (termKey == nullptr)
        throw std::runtime_error("cannot start the terminal key decoder");
    termkey_hook_terminfo_getstr(termKey, withoutModifiedFunctionKeys, nullptr);
    if (termkey_start(termKey) == 0) {
        termkey_destroy(termKey);
        throw std::runtime_error("cannot start the terminal key decoder");
    }
}

TerminalKeys::~TerminalKeys() {
    termkey_destroy(termKey);
}

void TerminalKeys::push(std::string_view bytes) {
    filter.filter(bytes, filtered);
    pushFiltered();
}

void TerminalKeys::pushFiltered() {
    std::string_view rest = filtered;
    while (!rest.empty()) {
        const std::size_t taken = termkey_push_bytes(termKey, rest.data(), rest.size());
        // Filtered input leaves at most a few bytes of one key undecoded, so there is
        // always room; were there none, the rest is dropped rather than spun on.
        if (taken == 0 || taken == static_cast<std::size_t>(-1))
            break;
        rest.remove_prefix(taken);
        decode(false);
    }
    filtered.clear();
}

std::string TerminalKeys::nextKey() {
    if (readyStart == ready.size())
        return {};
    const std::size_t length = ready[readyStart] == '\0' ? 2 : 1;
    std::string key = ready.substr(readyStart, length);
    readyStart += length;
    if (readyStart == ready.size()) {
        ready.clear();
        readyStart = 0;
    }
    return key;
}

int TerminalKeys::waitMilliseconds() const {
    // A key's bytes come together; an answer or a paste begun may come in pieces over a
    // slow link, and its rest must not count as keys.
    constexpr int answerMilliseconds = 1000;
    return filter.holdingAnswer() ? answerMilliseconds : termkey_get_waittime(termKey);
}

void TerminalKeys::force() {
    filter.flush(filtered);
    pushFiltered();
    decode(true);
}

void TerminalKeys::decode(bool forced) {
    TermKeyKey key{};
    TermKeyResult result = TERMKEY_RES_NONE;
    while ((result = forced ? termkey_getkey_force(termKey, &key)
                            : termkey_getkey(termKey, &key)) == TERMKEY_RES_KEY) {
        if (linuxFunctionKeyStarted) {
            linuxFunctionKeyStarted = false;
            if (const int number = linuxFunctionKeyNumber(key); number != 0) {
                ready += functionKey(number);
                continue;
            }
        }
        if (isLinuxFunctionKeyStart(termKey, key)) {
            linuxFunctionKeyStarted = true;
            continue;
        }
        ready += keyString(key);
    }
    if (forced)
        linuxFunctionKeyStarted = false;
    incomplete = result == TERMKEY_RES_AGAIN || linuxFunctionKeyStarted;
}
