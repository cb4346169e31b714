/*
 * Encodes inputs of zero to six bytes, and one of high bytes, and checks that appendBase64 adds
 * the right digits and padding after what the string already holds.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "parts/terminal/base64.h"

namespace {

TEST(Base64, TheStandardsVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x01", "//4B"},
    };
    for (const auto& [bytes, digits] : cases) {
        std::string out = "<";
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        appendBase64(out, data);
        EXPECT_EQ(out.substr(0, 1), "<") << "appended to what was there";
        // With no bytes, out is just "<" and substr(1) starts at its end, which gives an empty
        // string.
        EXPECT_EQ(out.substr(1), digits) << bytes;
    }
}

}  // namespace
