/*
 * Checks how a command line is split between the port's options and the program's own arguments:
 * parsePortOptions fills a PortOptions and returns a result that is false on success and otherwise
 * equals the message to show.
 */
#include <gtest/gtest.h>

#include "platform/host/port_options.h"

namespace {

TEST(PortOptions, LeadingDoubleDashArgumentsUpToTheFirstOther) {
    PortOptions options;
    // The first argument that is not an option, /L5, ends the parsing, so the second --seed is
    // handed on and seed stays 7.
    EXPECT_FALSE(parsePortOptions(
        {"--headless", "--seed", "7", "--frames=20", "--snapshot", "a.png", "/L5", "--seed", "9"},
        options));
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.seed, 7U);
    EXPECT_EQ(options.frames, 20U);
    EXPECT_EQ(options.snapshot, "a.png");
    EXPECT_EQ(options.programArguments, (std::vector<std::string>{"/L5", "--seed", "9"}));

    PortOptions afterDashes;
    // A bare -- also ends the options and is itself dropped.
    EXPECT_FALSE(parsePortOptions({"--seed=4294967295", "--", "--help"}, afterDashes));
    EXPECT_EQ(afterDashes.seed, 4294967295U);
    EXPECT_FALSE(afterDashes.help);
    EXPECT_EQ(afterDashes.programArguments, (std::vector<std::string>{"--help"}));
}

TEST(PortOptions, ABadOptionIsNamedWithWhatItExpects) {
    // 4294967296 is one more than 32 bits hold; a missing value gets the same message as a bad
    // one.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--seed", "4294967296"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--seed"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--frames=1.5"}, "--frames expects a whole number of frames, 0 or more"},
        {{"--frames="}, "--frames expects a whole number of frames, 0 or more"},
        {{"--snapshot"}, "--snapshot expects the path of a PNG file to write"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--colour"}, "unknown option --colour (quelix --help lists the options)"},
    };
    for (const auto& c : cases) {
        PortOptions options;
        EXPECT_EQ(parsePortOptions(c.arguments, options), c.message) << c.arguments[0];
    }
}

}  // namespace
