#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

// A folder of the test's own, made before each test and removed after with all it holds,
// whatever modes the test left in it; anyone may look into it, so a test can act as
// another user there.
class FixtureFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the folder.
    std::string at(const std::string& name) const { return (folder_ / name).string(); }
    void writeFile(const std::string& name, const std::string& content) const;
    std::string contentOf(const std::string& name) const;
    // The names in the folder.
    std::set<std::string> entries() const;

    std::filesystem::path folder_;
};

// While it lives the process's effective user is nobody's when it is root, so that the
// modes of files and folders hold for it; for another user they hold already.
class ActingAsAnotherUser {
  public:
    ActingAsAnotherUser();
    ~ActingAsAnotherUser();
    ActingAsAnotherUser(const ActingAsAnotherUser&) = delete;
    ActingAsAnotherUser& operator=(const ActingAsAnotherUser&) = delete;

  private:
    bool switched_ = false;
};
