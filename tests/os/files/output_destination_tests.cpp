/*
 * Checks how OutputDestination judges a path before anything is written to it: it either refuses
 * the path with a reason and advice, or plans how the path will be written. Each test makes its
 * files, links, sockets or FIFOs in the fixture's folder, constructs a destination and reads the
 * answer from it. Permission bits do not hold root back, so the permission cases construct it
 * while acting as another user. Planning must leave the folder as it was, which two of the tests
 * check at their end.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "os/files/output_destination.h"
#include "support/fixture_folder.h"

namespace {

namespace fs = std::filesystem;

using OutputDestinationTest = FixtureFolder;

// A socket bound at the path, as a server leaves one.
void bindSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than the array, since the copy below takes its terminating
    // zero along.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor does not remove the name that bind made, so the path still leads to a
    // socket.
    close(fd);
}

TEST_F(OutputDestinationTest, APathThatCannotBeWrittenIsRefusedWithItsReasonAndAdvice) {
    const struct {
        const char* what;
        std::function<std::string()> prepare;  // makes the fixture, gives the path
        bool asAnotherUser;
        std::string reason;
        std::string advice;
    } cases[] = {
        {"a path ending in a slash", [&] { return at("out") + "/"; }, false, "it names a folder",
         "name a file"},
        {"a folder",
         [&] {
             fs::create_directory(at("sub"));
             return at("sub");
         },
         false, "it is a folder", "name a file inside it"},
        {"a missing folder", [&] { return at("missing/out.png"); }, false,
         "its folder " + at("missing") + " does not exist",
         "create the folder or name another path"},
        {"a file taken for a folder",
         [&] {
             // A plain file in the middle of a path gives ENOTDIR, where a missing folder would
             // give ENOENT; the two have different reasons and advice.
             writeFile("plain", "text");
             return at("plain/out.png");
         },
         false, std::strerror(ENOTDIR), "check the path"},
        {"a socket",
         [&] {
             bindSocket(at("socket"));
             return at("socket");
         },
         false, "it is a socket", "name a file, a device or a FIFO"},
        {"a new file in a folder this user may not write",
         [&] {
             fs::create_directory(at("locked"));
             // Reading and searching stay allowed and only writing is taken away, so the path can
             // be looked up and creating the file is what fails.
             fs::permissions(at("locked"), fs::perms(0555));
             return at("locked/out.png");
         },
         true, "cannot create a file in " + at("locked") + ": " + std::strerror(EACCES),
         "name a file in a folder this user may write to"},
        {"a file this user may not write",
         [&] {
             writeFile("read-only.png", "old");
             fs::permissions(at("read-only.png"), fs::perms(0444));
             return at("read-only.png");
         },
         true, std::strerror(EACCES), "name a file this user may write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is made before any change of user, since the other user might not be able to
        // write in the test's folder.
        const std::string path = c.prepare();
        std::optional<OutputRefusal> refusal;
        {
            // This lives only for the inner block. The refusal is assigned to a variable outside,
            // so the checks and the next case's fixture come after the change of user has ended.
            std::optional<ActingAsAnotherUser> other;
            if (c.asAnotherUser)
                other.emplace();
            refusal = OutputDestination(path).refusal();
        }
        EXPECT_TRUE(refusal);
        // An empty optional must not be dereferenced below; going on to the next case, instead of
        // an ASSERT, lets the rest of the table run.
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->reason, c.reason);
        EXPECT_EQ(refusal->advice, c.advice);
    }
}

// In a sticky folder anyone may write, another user's link is not followed, at the end of
// the path or on the way; the runner's own link is.
TEST_F(OutputDestinationTest, AnotherUsersLinkInASharedFolderIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make another user's link";
    constexpr uid_t nobody = 65534;
    fs::create_directory(at("shared"));
    // The leading 1 is the sticky bit, and 777 lets everyone write: the modes of a shared folder
    // such as /tmp.
    fs::permissions(at("shared"), fs::perms(01777));
    fs::create_directory(at("victims"));
    writeFile("victims/v.png", "old");
    // Makes a link in the shared folder and hands it to the owner given. lchown changes the link
    // itself, where chown would follow it and change the owner of the victim's file.
    const auto linkIn = [&](const std::string& name, const std::string& target, uid_t owner) {
        fs::create_symlink(at(target), at("shared/" + name));
        EXPECT_EQ(lchown(at("shared/" + name).c_str(), owner, owner), 0);
    };
    linkIn("theirs.png", "victims/v.png", nobody);
    // A link to a folder, for the case in which the link stands on the way and not at the end of
    // the path.
    linkIn("theirs", "victims", nobody);
    linkIn("mine.png", "victims/v.png", geteuid());
    const struct {
        std::string path;
        std::string reason;  // empty: followed
    } cases[] = {
        {at("shared/theirs.png"),
         "it is another user's link in a shared folder, which is not followed"},
        {at("shared/theirs/new.png"),
         at("shared/theirs") + " is another user's link in a shared folder, which is not followed"},
        {at("shared/mine.png"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const OutputDestination destination(c.path);
        if (c.reason.empty()) {
            EXPECT_FALSE(destination.refusal());
            // The target is where the link leads, not the link's own path, so a later replacement
            // would leave the link in place.
            EXPECT_EQ(destination.target(), fs::canonical(at("victims/v.png")).string());
            continue;
        }
        EXPECT_TRUE(destination.refusal());
        if (!destination.refusal())
            continue;
        EXPECT_EQ(destination.refusal()->reason, c.reason);
        EXPECT_EQ(destination.refusal()->advice,
                  "name the file it leads to, or a link of your own");
    }
    // Neither a refused nor a followed link may change the file behind it: constructing the
    // destination writes nothing.
    EXPECT_EQ(contentOf("victims/v.png"), "old");
}

// A file is replaced in its folder, held open, at the end of any links; a device or a FIFO
// is written into where it is.
TEST_F(OutputDestinationTest, AWritablePathIsPlannedAsItsKindIsWritten) {
    writeFile("old.png", "old");
    // A relative link target is resolved from the folder that holds the link, so both links lead
    // to names beside them.
    fs::create_symlink("old.png", at("link.png"));
    fs::create_symlink("new.png", at("dangling.png"));
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    const struct {
        const char* what;
        std::string path;
        bool inPlace;
        bool fifo;
        std::string target;
        std::string name;  // of a file replaced
    } cases[] = {
        {"a new file", at("new.png"), false, false, at("new.png"), "new.png"},
        {"an existing file", at("old.png"), false, false, fs::canonical(at("old.png")).string(),
         "old.png"},
        {"a link to a file", at("link.png"), false, false, fs::canonical(at("old.png")).string(),
         "old.png"},
        {"a link to a file not there yet", at("dangling.png"), false, false, at("new.png"),
         "new.png"},
        {"a FIFO", at("pipe"), true, true, at("pipe"), ""},
        {"a device", "/dev/null", true, false, "/dev/null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OutputDestination destination(c.path);
        // The reason is read only when the check fails, which means that a refusal is there to
        // dereference.
        EXPECT_FALSE(destination.refusal()) << destination.refusal()->reason;
        EXPECT_EQ(destination.inPlace(), c.inPlace);
        EXPECT_EQ(destination.fifo(), c.fifo);
        EXPECT_EQ(destination.target(), c.target);
        EXPECT_EQ(destination.name(), c.name);
        // folder() is a descriptor, negative when there is none: a file to be replaced must have
        // it, a device or a FIFO must not.
        EXPECT_EQ(destination.folder() >= 0, !c.inPlace) << "the folder is held for a file";
    }
    // new.png is absent although two cases planned it: a plan creates neither the file nor a
    // temporary one.
    EXPECT_EQ(entries(), (std::set<std::string>{"dangling.png", "link.png", "old.png", "pipe"}));
}

}  // namespace
