// The INI writer's temporary files: one left by a writer killed halfway is
// removed by the next write in its folder; a live writer's, a held one and
// names of any other form stay.
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Lists a folder without its "." and ".." entries. A folder that cannot be opened gives an empty
// set.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

void Touch(const std::string& path) { std::ofstream(path) << "t"; }

// Returns the id of a process that has ended. Waiting for the child matters: until it is reaped,
// its id still names a process.
pid_t DeadPid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

TEST(ProfileTempFiles, AKilledWritersTemporaryIsRemovedByTheNextWrite) {
    char tmpl[] = "/tmp/tp-profile-temps-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, ini = dir + "/a.ini";
    // The writer is killed once it has written 100 bytes of its temporary.
    pid_t killed = fork();
    if (killed == 0) {
        // A write past 100 bytes raises SIGXFSZ, and the 1000-byte value is sure to get there.
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The default action ends the process, even if the signal was ignored or handled before
        // the fork.
        signal(SIGXFSZ, SIG_DFL);
        WritePrivateProfileStringA("Settings", "Long", std::string(1000, 'v').c_str(), ini.c_str());
        // Reached only if the signal did not come; the parent then sees a normal exit and the test
        // fails.
        _exit(0);
    }
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::set<std::string> after = Names(dir);
    ASSERT_EQ(after.size(), 1u);  // the temporary, and no INI file
    const std::string left = *after.begin();
    // The name holds the writer's process id, by which a later write can tell whether that writer
    // still lives.
    EXPECT_EQ(left.rfind(".tp-profile-" + std::to_string(killed) + "-", 0), 0u) << left;
    EXPECT_EQ(left.size(), std::string(".tp-profile-" + std::to_string(killed) + "-XXXXXX").size()) << left;

    const std::string dead = std::to_string(DeadPid()), live = std::to_string(getppid());
    const std::vector<std::string> stale = {".tp-profile-" + dead + "-aB3dE9"};
    // The first two belong to running processes. The others miss the form in one point each: no
    // process id, five or seven characters at the end, no leading dot, a leading zero, a hyphen
    // among the last six, or a missing hyphen.
    const std::vector<std::string> kept = {
        ".tp-profile-" + live + "-aB3dE9", ".tp-profile-" + std::to_string(getpid()) + "-aB3dE9",
        ".tp-profile-Ab12Cd",  // made by a writer that named no process
        ".tp-profile-" + dead + "-aB3dE", ".tp-profile-" + dead + "-aB3dE9x", "tp-profile-" + dead + "-aB3dE9",
        ".tp-profile-0" + dead + "-aB3dE9", ".tp-profile-" + dead + "-aB3-E9", ".tp-profile-" + dead + "aB3dE9",
    };
    for (const auto& names : {stale, kept})
        for (const std::string& name : names) Touch(dir + "/" + name);
    Touch(dir + "/target");
    // The name has the right form and a dead process id, but it is a link; both link and target
    // must stay.
    ASSERT_EQ(symlink("target", (dir + "/.tp-profile-" + dead + "-link00").c_str()), 0);
    const std::string held = dir + "/.tp-profile-" + dead + "-held00";
    Touch(held);
    int fd = open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Here the lock alone speaks against removal, so fd stays open until the checks are done.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Short", "1", ini.c_str()));
    std::set<std::string> names = Names(dir);
    EXPECT_EQ(names.count(left), 0u);
    for (const std::string& name : stale) EXPECT_EQ(names.count(name), 0u) << name;
    for (const std::string& name : kept) EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.count(".tp-profile-" + dead + "-link00"), 1u);
    EXPECT_EQ(names.count("target"), 1u);
    EXPECT_EQ(names.count(".tp-profile-" + dead + "-held00"), 1u);
    EXPECT_EQ(names.count("a.ini"), 1u);
    close(fd);
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}
