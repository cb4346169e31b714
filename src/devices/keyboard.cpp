/*
 * Keeps keys in a ring buffer, oldest at head. A poll also charges machine time, keeps pace, lets
 * the host deliver keys and obeys an end request, so a loop that polls does all of this too.
 */
#include "devices/keyboard.h"

#include <array>

#include "devices/host.h"
#include "devices/pace.h"
#include "devices/program_end.h"

namespace {

constexpr int capacity = 15;
constexpr double pollCostUs = 12;

struct Key {
    std::array<char, 2> bytes;
    std::size_t length;
};

std::array<Key, capacity> buffer{};
int head = 0;
int count = 0;

}  // namespace

void resetKeyboard() {
    head = 0;
    count = 0;
}

void pushKey(std::string_view key) {
    if (count == capacity || key.empty() || key.size() > 2)
        return;
    // With head 13 and count 4 the free slot is (13 + 4) % 15 = 2.
    Key& slot = buffer[(head + count) % capacity];
    slot.length = key.size();
    key.copy(slot.bytes.data(), key.size());
    ++count;
}

bool keyWaiting() {
    return count > 0;
}

std::string pollKey() {
    chargeMachineTime(pollCostUs);
    keepPace();
    activeHost().pollInput();
    endIfRequested();
    if (count == 0)
        return {};
    const Key& key = buffer[head];
    head = (head + 1) % capacity;
    --count;
    return {key.bytes.data(), key.length};
}

std::string waitForKey() {
    for (;;) {
        std::string key = pollKey();
        if (!key.empty())
            return key;
        // True can also mean an end request, which the next poll acts on.
        if (!activeHost().awaitKey())
            return {};
    }
}
