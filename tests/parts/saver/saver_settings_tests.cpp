/*
 * Settings pass through a map standing in for the real store, by way of the reading and writing
 * callbacks that loading and storing take. The tests cover the defaults, a round trip with the
 * resulting program arguments, and values out of range.
 */
#include <gtest/gtest.h>

#include <map>

#include "parts/saver/saver_settings.h"

namespace {

using Stored = std::map<std::string, int>;

SaverSettings loaded(const Stored& stored) {
    // A missing name gives nullopt, which is distinct from a stored 0.
    return loadSettings([&](const std::string& name) -> std::optional<int> {
        const auto found = stored.find(name);
        return found != stored.end() ? std::optional<int>(found->second) : std::nullopt;
    });
}

TEST(SaverSettings, NothingStoredGivesTheDefaultsOfTheXScreenSaverSettings) {
    const SaverSettings settings = loaded({});
    EXPECT_EQ(settings, SaverSettings{});
    EXPECT_EQ(saverArguments(settings),
              (std::vector<std::string>{"/L4", "/C7", "/D0", "--cycle", "60"}));
}

TEST(SaverSettings, StoredAndLoadedAgainAreTheSameAndGiveTheirSwitches) {
    const SaverSettings chosen{32, true, 15, true, true, 20000, 0};
    Stored stored;
    storeSettings(chosen, [&](const std::string& name, int value) { stored[name] = value; });
    // Two settings stored under one name would overwrite each other and leave fewer than seven
    // entries.
    EXPECT_EQ(stored.size(), 7U);
    EXPECT_EQ(loaded(stored), chosen);
    EXPECT_EQ(saverArguments(chosen), (std::vector<std::string>{"/L32", "/C15", "/M", "/V", "/N",
                                                                "/D20000", "--cycle", "0"}));
}

TEST(SaverSettings, AValueOutsideItsRangeGivesTheDefault) {
    // Each bad value falls back on its own, so the valid Sound still counts. Color 16 is one past
    // the 15 accepted above, and Shift 2 is neither 0 nor 1.
    const SaverSettings settings = loaded({{"Lines", 2},
                                           {"Color", 16},
                                           {"Delay", -1},
                                           {"Cycle", 601},
                                           {"Shift", 2},
                                           {"Sound", 1},
                                           {"ColorPerLine", 0}});
    SaverSettings expected;
    expected.sound = true;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(loaded({{"Lines", 3}, {"Cycle", 600}}).lines, 3);
}

}  // namespace
