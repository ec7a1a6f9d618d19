// Files, folders and environment of the kernel32 subset, in Windows and
// native path forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The steps build on each other: the folder must exist before the file, and both RemoveDirectoryA
// calls at the end need the folders empty again, inner one first.
TEST(Files, FoldersAttributesAndDeletion) {
    char tmpl[] = "/tmp/tp-files-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // "/tmp/tp-files-test-ab12cd" turns into "Z:\tmp\tp-files-test-ab12cd\Config"; dir keeps the
    // native form, so both spellings can name the same entry.
    std::string win = "Z:" + dir + "\\Config";
    for (char& c : win)
        if (c == '/') c = '\\';

    EXPECT_TRUE(CreateDirectoryA(win.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(win.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    // The parent "no" is missing, so the error is about the path, not about an existing folder.
    EXPECT_FALSE(CreateDirectoryA((dir + "/no/such").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(CreateDirectoryA("C:\\Config", nullptr));
    EXPECT_EQ(GetFileAttributesA(win.c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);

    const std::string file = dir + "/Config/a.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // attributes are read.
    std::ofstream(file) << "x";
    EXPECT_EQ(GetFileAttributesA((win + "\\a.ini").c_str()), (DWORD)FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), (DWORD)FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileA(file.c_str()));  // read-only files are not deleted
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(DeleteFileA((win + "\\a.ini").c_str()));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_TRUE(RemoveDirectoryA(win.c_str()));
    EXPECT_TRUE(RemoveDirectoryA(dir.c_str()));
}

TEST(Files, EnvironmentAndTempPathLengths) {
    ASSERT_TRUE(SetEnvironmentVariableA("TP_KERNEL_TEST", "value"));
    char buf[8];
    EXPECT_EQ(GetEnvironmentVariableA("TP_KERNEL_TEST", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "value");
    // Five bytes hold "value" but not its NUL. Success returns the length without the NUL (5), a
    // short buffer the size with it (6).
    EXPECT_EQ(GetEnvironmentVariableA("TP_KERNEL_TEST", buf, 5), 6u);  // size needed, with the NUL
    ASSERT_TRUE(SetEnvironmentVariableA("TP_KERNEL_TEST", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("TP_KERNEL_TEST", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);

    setenv("TMP", "/var/tmp", 1);
    char tmp[64];
    // "/var/tmp" has 8 characters and the added slash makes 9; the short buffer below gets 10,
    // which counts the NUL.
    EXPECT_EQ(GetTempPathA(sizeof tmp, tmp), 9u);
    EXPECT_STREQ(tmp, "/var/tmp/");
    EXPECT_EQ(GetTempPathA(4, tmp), 10u);
    unsetenv("TMP");
}

}  // namespace
