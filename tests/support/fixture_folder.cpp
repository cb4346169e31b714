/*
 * Gives a test a temporary folder with helpers to write, read and list its files, and a guard that
 * drops root's rights for a while. The guard must be gone before TearDown() so that cleanup runs
 * with full rights.
 */
#include "support/fixture_folder.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

void FixtureFolder::SetUp() {
    std::string name = ::testing::TempDir() + "quelix_XXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    // mkdtemp makes the folder for its owner alone; others need to read and enter it.
    fs::permissions(folder_, fs::perms(0755));
}

void FixtureFolder::TearDown() {
    std::error_code error;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, error);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_, error)) {
        // Rights are restored before the iterator descends into the folder. Links are left out
        // because the change would reach their targets.
        if (entry.is_directory() && !entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(folder_, error);
    EXPECT_FALSE(fs::exists(folder_)) << folder_ << " was not removed";
}

void FixtureFolder::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(at(name), std::ios::binary) << content;
}

std::string FixtureFolder::contentOf(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FixtureFolder::entries() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        names.insert(entry.path().filename().string());
    return names;
}

ActingAsAnotherUser::ActingAsAnotherUser() {
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0) {
        // Only the effective user changes, so the process can return to root.
        switched_ = seteuid(nobody) == 0;
        EXPECT_TRUE(switched_) << "cannot act as another user";
    }
}

ActingAsAnotherUser::~ActingAsAnotherUser() {
    if (switched_) {
        EXPECT_EQ(seteuid(0), 0);
    }
}
