// The table of port options against what the user reads about them: --help, the bash
// completion and the manual's list of options.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/port_options.h"

namespace {

// A file that can't be opened gives an empty string, which the callers then report as a missing
// section or a list that differs.
std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(QUELIX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An option as the manual lists it: its spellings, then its value's name.
std::string described(const PortOption& option) {
    std::string text(option.name);
    for (const std::string_view form : option.saverForms) {
        if (!form.empty())
            text.append(" ").append(form);
    }
    if (!option.valueName.empty())
        text.append(" ").append(option.valueName);
    return text;
}

// Looks for a line start, two spaces, the option with its value, and two more spaces. The closing
// spaces keep a longer name from standing in for a shorter one, as --terminal-rate would for
// --terminal.
TEST(PortOptionTable, HelpStartsALineWithEachOptionAndItsValue) {
    // The completion takes the options from these lines.
    const std::string usage = portUsage();
    for (const PortOption& option : portOptionTable()) {
        std::string start("\n  ");
        start.append(option.name);
        if (option.valueOptional)
            start.append("[=").append(option.valueName).append("]");
        else if (!option.valueName.empty())
            start.append(" ").append(option.valueName);
        EXPECT_NE(usage.find(start.append("  ")), std::string::npos) << option.name;
        // An empty form is found at position 0, so unused places in a row pass.
        for (const std::string_view form : option.saverForms)
            EXPECT_NE(option.help.find(form), std::string_view::npos) << option.name;
    }
}

// The first four words stay program arguments although -root makes this a saver's run: a dash
// counts as an option's start there only when a letter follows.
TEST(PortOptionTable, OnlyTheSpellingsOfARowNameIt) {
    PortOptions options;
    const std::vector<std::string> arguments = {"", "-", "-5", "/-x", "-root"};
    EXPECT_FALSE(parsePortOptions(arguments, options));
    EXPECT_EQ(options.programArguments, (std::vector<std::string>{"", "-", "-5", "/-x"}));
    EXPECT_TRUE(options.root);
    // The single-dash forms are options in a screen saver's run only.
    for (const std::string word : {"-h", "-help"}) {
        PortOptions help;
        EXPECT_FALSE(parsePortOptions({"-root", word}, help));
        EXPECT_TRUE(help.help) << word;
    }
    // -root stands last here, so the refusal shows that the whole argument list decides whether
    // this is a saver's run.
    for (const std::string word : {"-fullscreen", "-cycle", "-delay"}) {
        PortOptions refused;
        EXPECT_EQ(parsePortOptions({word, "-root"}, refused),
                  "unknown option " + word + " (quelix --help lists the options)");
    }
}

TEST(PortOptionTable, TheCompletionWaitsForAValueAfterExactlyTheOptionsThatTakeOne) {
    const std::string script = sourceFile("data/completion/quelix");
    // Only the text before the first esac is searched, which keeps later case statements out.
    const std::string cases = script.substr(0, script.find("esac"));
    std::vector<std::string> completed;
    // Matches an indented case label made of double-dash names, so "--seed | --frames)" is one
    // match that the inner loop splits into two names.
    const std::regex arm(R"(\n\s+(--[-a-z|\s]*)\))");
    for (std::sregex_iterator m(cases.begin(), cases.end(), arm), end; m != end; ++m) {
        // A named copy, because the inner iterator points into the string while it runs.
        const std::string names = (*m)[1];
        const std::regex name("--[-a-z]+");
        for (std::sregex_iterator n(names.begin(), names.end(), name); n != end; ++n)
            completed.push_back(n->str());
    }
    std::vector<std::string> expected;
    for (const PortOption& option : portOptionTable()) {
        if (!option.valueName.empty() && !option.valueOptional)
            expected.emplace_back(option.name);
    }
    // The script may list its names in any order; a name listed twice still fails, since
    // duplicates are kept.
    std::sort(completed.begin(), completed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(completed, expected);
}

TEST(PortOptionTable, TheManualListsEachOptionInTheOrderOfHelp) {
    const std::string manual = sourceFile("docs/quelix.6.scd");
    const std::size_t start = manual.find("\n# OPTIONS\n");
    ASSERT_NE(start, std::string::npos);
    // The search starts one past the heading's newline so that it can't find the heading itself.
    // If no heading follows, the oversized count makes substr take the rest of the file.
    const std::string section = manual.substr(start, manual.find("\n# ", start + 1) - start);
    std::vector<std::string> listed;
    // The trailing newline is left unmatched, so it can open the next entry when two stand on
    // adjacent lines.
    const std::regex entry(R"(\n(\*-[^\n]*))");
    for (std::sregex_iterator m(section.begin(), section.end(), entry), end; m != end; ++m) {
        const std::string line = (*m)[1];
        std::string text;
        // Rebuilds the form that described() gives: "*--window-id*, *-window-id* _ID_" becomes
        // "--window-id -window-id ID".
        const std::regex spelling(R"(\*(-[-a-z]+)\*)");
        for (std::sregex_iterator s(line.begin(), line.end(), spelling); s != end; ++s)
            text.append(text.empty() ? "" : " ").append((*s)[1].str());
        std::smatch value;
        if (std::regex_search(line, value, std::regex("_([A-Z]+)_")))
            text.append(" ").append(value[1].str());
        listed.push_back(text);
    }
    std::vector<std::string> expected;
    for (const PortOption& option : portOptionTable())
        expected.push_back(described(option));
    // Neither list is sorted, so a wrong order fails as well as a missing entry.
    EXPECT_EQ(listed, expected);
}

}  // namespace
