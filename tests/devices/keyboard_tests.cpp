/*
 * Pushes keys into the emulated keyboard's buffer and polls them back in order, then lets a
 * scripted host deliver a key while a wait is polling.
 */
#include <gtest/gtest.h>

#include "devices/keyboard.h"
#include "support/test_host.h"

namespace {

TEST(Keyboard, KeysComeOldestFirstAndTheBufferHoldsFifteen) {
    resetDevices();
    EXPECT_EQ(pollKey(), "");
    for (int i = 0; i < 17; ++i)
        pushKey(std::string(1, static_cast<char>('a' + i)));
    // The buffer still holds a to o, so this key is lost like p and q before it.
    pushKey(std::string("\0H", 2));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(pollKey(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(pollKey(), "") << "the keys beyond fifteen were dropped";
    pushKey(std::string("\0H", 2));
    EXPECT_EQ(pollKey(), std::string("\0H", 2)) << "an extended key is a zero byte and a scan code";
}

TEST(Keyboard, AWaitEndsOnTheFirstKeyOrAtOnceWithoutAKeyboard) {
    ScriptedHost& host = resetDevices();
    EXPECT_EQ(waitForKey(), "") << "no keyboard";
    host.keyAtPoll(5, "q");
    EXPECT_EQ(waitForKey(), "q");
    EXPECT_EQ(host.polls(), 5U);
}

}  // namespace
