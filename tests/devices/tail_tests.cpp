#include <gtest/gtest.h>

#include "devices/tail.h"

namespace {

struct TailCase {
    std::vector<std::string> arguments;
    std::string tail;
};

TEST(CommandTail, IsTheArgumentsAsTheProgramReadsThem) {
    const TailCase cases[] = {
        {{}, ""},
        {{"/l5", "/c12", "/m"}, "/L5 /C12 /M"},
        {{"  /v", "x "}, "/V X "},                  // leading blanks go, trailing stay
        {{"/n\t9"}, "/N\t9"},                       // a tab stays a tab
        {{"/l5\r/m"}, "/L5"},                       // nothing from a carriage return on
        {{"/cé"}, "/C\x82"},                        // é is code 130
        {{"/c\xE2\x95\x94"}, "/C\xC9"},             // ╔ is code 201
        {{"/c\xE2\x82\xAC", "/d\xFF"}, "/C? /D?"},  // no euro sign; not UTF-8
        {{"/lü"}, "/L\x81"},                        // only a to z are raised
    };
    for (const TailCase& c : cases) {
        setCommandArguments(c.arguments);
        EXPECT_EQ(commandTail(), c.tail);
    }
}

TEST(CommandTail, HasNoLengthLimit) {
    const std::string longArgument = std::string(70000, 'a') + "/l9";
    setCommandArguments({longArgument});
    const std::string tail = commandTail();
    ASSERT_EQ(tail.size(), 70003U);
    EXPECT_EQ(tail.substr(70000), "/L9");
}

}  // namespace
