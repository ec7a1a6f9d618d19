// Private-profile (INI) files: reading, writing that keeps every other byte,
// and the failures that must leave the file system untouched.
#include <windows.h>

#include "tp/cp1251.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// CP1251 bytes of a UTF-8 literal.
std::string W(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

// Binary mode keeps CR and LF bytes as stored, which the exact comparisons need. A file that
// cannot be opened gives an empty string, so absence has to be tested with Exists.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces any earlier content. The stream closes on return, so a profile call made next sees all
// the data.
void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A set makes the comparison independent of the order readdir returns. A folder that cannot be
// opened gives an empty set.
std::set<std::string> List(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Each test gets its own new folder, so file names such as a.ini can be reused between tests
// without meeting old content.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be a writable copy and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tp-profile-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The result is ignored because just one test creates ro.ini; in the others this call
        // fails harmlessly.
        chmod((dir + "/ro.ini").c_str(), 0644);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Builds a native path and creates nothing, so it also serves for files that must stay absent.
    std::string File(const char* name) const { return dir + "/" + name; }
    std::string dir;
};

// Each line is one parsing case. Name appears in both sections, so a reader that ignores section
// borders would return the wrong value.
const char kSample[] =
    "; settings of the editor\r\n"
    "[Settings]\r\n"
    "  TabWidth = 8 \r\n"
    "Name=  \"  quoted  \"  \r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Long=abcdefghij\r\n"
    "Digits=12abc\r\n"
    "NoDigits=abc\r\n"
    "Negative=-5\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Other]\r\n"
    "Name=other\r\n";

TEST_F(Profile, ReadsValuesByNameWithoutRegardToCase) {
    const std::string ini = File("a.ini");
    WriteAll(ini, kSample + W("[Стили]\r\nШрифт = Курьер\r\n"));
    struct Case { std::string section, key, def; DWORD size; std::string value; };
    const Case cases[] = {
        {"settings", "TABWIDTH", "d", 64, "8"},              // names fold case, blanks trimmed
        {"Settings", "Name", "d", 64, "  quoted  "},          // one pair of quotes removed, inner blanks kept
        {"Settings", "Single", "d", 64, "x"},
        {"Settings", "Half", "d", 64, "\"open"},             // an unmatched quote stays
        {"Settings", "Long", "d", 5, "abcd"},                 // cut to size - 1
        {"Settings", "Long", "d", 11, "abcdefghij"},          // exactly fits
        {"Settings", "Empty", "d", 64, ""},                   // present but empty: not the default
        {"Other", "name", "d", 64, "other"},                  // same key in another section
        {"Settings", "Missing", "dflt  ", 64, "dflt"},        // default, trailing blanks removed
        {"Missing", "Name", "dflt", 64, "dflt"},
        {"Settings", "Missing", "long default", 5, "long"},   // the default is cut as well
        {W("стили"), W("шРИФТ"), "d", 64, W("Курьер")},       // Cyrillic names fold case, bytes pass unchanged
    };
    for (const Case& c : cases) {
        char buf[64];
        // The fill exposes a missing terminator: the string built from buf would then run on into
        // the X bytes.
        memset(buf, 'X', sizeof buf);
        // The size comes from the case, not from buf, to force cuts. Long with size 5 stores
        // "abcd" plus the NUL and returns 4, the length without the NUL.
        const DWORD n = GetPrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.def.c_str(), buf, c.size,
                                                 ini.c_str());
        EXPECT_EQ(std::string(buf), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(n, c.value.size()) << c.section << "/" << c.key;
    }
    char buf[16];
    // Both the file and the default are absent here; a null default counts as an empty string.
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "Name", nullptr, buf, sizeof buf, File("none.ini").c_str()), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "Name", "x", buf, 0, ini.c_str()), 0u);
}

// The default applies when the key or file is missing, not when the value is unusable: "abc", an
// empty value and "-5" all give 0 rather than 4, while "12abc" stops at the first letter and gives
// 12.
TEST_F(Profile, IntegerFormReadsLeadingDigits) {
    const std::string ini = File("a.ini");
    WriteAll(ini, kSample);
    struct Case { const char* key; int def; UINT value; };
    const Case cases[] = {
        {"TabWidth", 4, 8}, {"Digits", 4, 12}, {"NoDigits", 4, 0}, {"Empty", 4, 0},
        {"Negative", 4, 0}, {"Missing", 77, 77}, {"Name", 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("Settings", c.key, c.def, ini.c_str()), c.value) << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "TabWidth", 5, File("none.ini").c_str()), 5u);
}

TEST_F(Profile, NullSectionOrKeyListsNames) {
    const std::string ini = File("a.ini");
    // The second [one] differs from [One] only in case. It is not listed again, and its key c
    // stays out of the results, because a lookup uses the first matching section.
    WriteAll(ini, "[One]\na=1\nb=2\n[Two]\n[one]\nc=3\n");
    char buf[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "x", buf, sizeof buf, ini.c_str());
    // The list is "One", NUL, "Two", NUL, so n is 8; the closing NUL is not counted, and n + 1
    // takes it into the comparison.
    EXPECT_EQ(std::string(buf, n + 1), std::string("One\0Two\0", 9));
    n = GetPrivateProfileStringA("ONE", nullptr, "x", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("a\0b\0", 5));
    // Cut list: the last name is cut and followed by two NULs; size - 2 returned.
    n = GetPrivateProfileStringA(nullptr, nullptr, "x", buf, 7, ini.c_str());
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(buf, 7), std::string("One\0T\0", 7));
    // This form returns whole "key=value" lines, where a null key returned the names alone.
    n = GetPrivateProfileSectionA("one", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("a=1\0b=2\0", 9));
}

// Each write changes one line (or adds or removes lines) and leaves every
// other byte of the file as it was, with the file's own line ends.
TEST_F(Profile, WriterKeepsEveryOtherByte) {
    // The two samples differ in line ends, and the CRLF one also lacks a line end after its last
    // line, which an append has to supply first.
    const std::string lf = "; top\n[Settings]\nTabWidth=4\n; inner\nFoldLoops=0\n\n[Styles]\nKeyWord=a;\n";
    const std::string crlf = "; top\r\n[Settings]\r\nTabWidth=4\r\n\r\n[Styles]\r\nKeyWord=a;";
    struct Case { const char* what; std::string before; const char* section; const char* key; const char* value; std::string after; };
    // Existing spelling wins: writing TABWIDTH changes the TabWidth line but keeps its name. A new
    // key goes before the blank line that closes a section. Deleting a section removes everything
    // up to the next header, including "; inner" and the blank line.
    const Case cases[] = {
        {"change, LF", lf, "settings", "TABWIDTH", "8",
         "; top\n[Settings]\nTabWidth=8\n; inner\nFoldLoops=0\n\n[Styles]\nKeyWord=a;\n"},
        {"new key after the section's last line", lf, "Settings", "EmbedMenu", "1",
         "; top\n[Settings]\nTabWidth=4\n; inner\nFoldLoops=0\nEmbedMenu=1\n\n[Styles]\nKeyWord=a;\n"},
        {"new key, CRLF", crlf, "Settings", "EmbedMenu", "1",
         "; top\r\n[Settings]\r\nTabWidth=4\r\nEmbedMenu=1\r\n\r\n[Styles]\r\nKeyWord=a;"},
        {"new key after a last line without a line end", crlf, "Styles", "Number", "b;",
         "; top\r\n[Settings]\r\nTabWidth=4\r\n\r\n[Styles]\r\nKeyWord=a;\r\nNumber=b;\r\n"},
        {"new section, CRLF", crlf, "New", "k", "v",
         "; top\r\n[Settings]\r\nTabWidth=4\r\n\r\n[Styles]\r\nKeyWord=a;\r\n[New]\r\nk=v\r\n"},
        {"delete key", lf, "Settings", "tabwidth", nullptr,
         "; top\n[Settings]\n; inner\nFoldLoops=0\n\n[Styles]\nKeyWord=a;\n"},
        {"delete section", lf, "SETTINGS", nullptr, nullptr, "; top\n[Styles]\nKeyWord=a;\n"},
        {"delete missing key", lf, "Settings", "Nope", nullptr, lf},
        {"CP1251 value", lf, "Styles", "KeyWord", "\xCA\xF3\xF0\xFC\xE5\xF0;\x98\xFF",
         "; top\n[Settings]\nTabWidth=4\n; inner\nFoldLoops=0\n\n[Styles]\nKeyWord=\xCA\xF3\xF0\xFC\xE5\xF0;\x98\xFF\n"},
        {"new file", "", "Settings", "TabWidth", "4", "[Settings]\r\nTabWidth=4\r\n"},
    };
    for (const Case& c : cases) {
        const std::string ini = File("w.ini");
        // Removes the previous case's result. An empty before text therefore means no file at all,
        // not an empty file, and the file created then gets CRLF line ends.
        unlink(ini.c_str());
        if (!c.before.empty()) WriteAll(ini, c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, ini.c_str())) << c.what;
        EXPECT_EQ(ReadAll(ini), c.after) << c.what;
    }
    // A whole section replaced: its lines go, the rest stays.
    const std::string ini = File("w.ini");
    WriteAll(ini, lf);
    // The lines are NUL-separated and end with an extra NUL, which the literal's own terminator
    // supplies. The header keeps its spelling [Settings] although "settings" was passed.
    EXPECT_TRUE(WritePrivateProfileSectionA("settings", "a=1\0b=2\0", ini.c_str()));
    EXPECT_EQ(ReadAll(ini), "; top\n[Settings]\na=1\nb=2\n[Styles]\nKeyWord=a;\n");
    // A section that is not found is appended at the end, with the file's LF line ends.
    EXPECT_TRUE(WritePrivateProfileSectionA("New", "k=v\0", ini.c_str()));
    EXPECT_EQ(ReadAll(ini), "; top\n[Settings]\na=1\nb=2\n[Styles]\nKeyWord=a;\n[New]\nk=v\n");

    // Deleting from a file that does not exist creates nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, File("none.ini").c_str()));
    // A null key asks to delete the whole section. Having nothing to delete counts as success.
    EXPECT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, File("none.ini").c_str()));
    EXPECT_FALSE(Exists(File("none.ini")));
}

// A file an editor saved as UTF-8 starts with a byte order mark: its first
// section reads like any other, every function finds it (so a write never
// adds the section a second time) and the mark stays where it is.
TEST_F(Profile, AByteOrderMarkBelongsToNoSection) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string body = "[Settings]\r\nTabWidth=8\r\n[Styles]\r\nKeyWord=a;\r\n";
    const std::string ini = File("bom.ini");
    WriteAll(ini, bom + body);
    char buf[64];
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "TabWidth", 4, ini.c_str()), 8u);
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("Settings\0Styles\0", 17));
    n = GetPrivateProfileSectionA("settings", buf, sizeof buf, ini.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("TabWidth=8\0", 12));

    struct Case { const char* what; std::string before; const char* section; const char* key; const char* value; std::string after; };
    const Case cases[] = {
        {"change a key of the first section", bom + body, "Settings", "TabWidth", "2",
         bom + "[Settings]\r\nTabWidth=2\r\n[Styles]\r\nKeyWord=a;\r\n"},
        {"new key in the first section", bom + body, "Settings", "EmbedMenu", "1",
         bom + "[Settings]\r\nTabWidth=8\r\nEmbedMenu=1\r\n[Styles]\r\nKeyWord=a;\r\n"},
        {"delete the first section", bom + body, "Settings", nullptr, nullptr, bom + "[Styles]\r\nKeyWord=a;\r\n"},
        {"a key before any section", bom + "k=1\r\n" + body, "Other", "k", "2",
         bom + "k=1\r\n" + body + "[Other]\r\nk=2\r\n"},
        {"nothing but the mark", bom, "Settings", "TabWidth", "4", bom + "[Settings]\r\nTabWidth=4\r\n"},
    };
    for (const Case& c : cases) {
        WriteAll(ini, c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, ini.c_str())) << c.what;
        EXPECT_EQ(ReadAll(ini), c.after) << c.what;
    }
    WriteAll(ini, bom + body);
    EXPECT_TRUE(WritePrivateProfileSectionA("settings", "a=1\0", ini.c_str()));
    EXPECT_EQ(ReadAll(ini), bom + "[Settings]\r\na=1\r\n[Styles]\r\nKeyWord=a;\r\n");
}

TEST_F(Profile, WrittenValuesReadBack) {
    const std::string ini = File("rt.ini");
    // Far longer than a typical line, to show that neither writing nor reading cuts a value at a
    // small fixed buffer.
    const std::string longValue(5000, 'w');
    const std::string cyr = W("Ключевое слово Если");
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "CustomKeyWords", longValue.c_str(), ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Styles", "LineNumbers", "Courier New;5921370;14215660;0;0;8;", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA(W("Раздел").c_str(), "k", cyr.c_str(), ini.c_str()));
    std::string buf(8192, '\0');
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "CustomKeyWords", "", &buf[0], 8192, ini.c_str()), 5000u);
    // buf keeps its size of 8192 whatever the call stores, so the comparison goes through c_str(),
    // which ends at the first NUL.
    EXPECT_EQ(buf.c_str(), longValue);
    GetPrivateProfileStringA("styles", "linenumbers", "", &buf[0], 8192, ini.c_str());
    EXPECT_STREQ(buf.c_str(), "Courier New;5921370;14215660;0;0;8;");
    // Section and key are both asked for in another case than they were written in, here with
    // Cyrillic letters.
    GetPrivateProfileStringA(W("РАЗДЕЛ").c_str(), "K", "", &buf[0], 8192, ini.c_str());
    EXPECT_EQ(buf.c_str(), cyr);
}

TEST_F(Profile, FailedWritesChangeNothing) {
    // Read-only file: refused, bytes and mode unchanged, no stray file left.
    const std::string ro = File("ro.ini");
    WriteAll(ro, "[S]\nk=1\n");
    ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", ro.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(WritePrivateProfileStringA("S", nullptr, nullptr, ro.c_str()));
    EXPECT_EQ(ReadAll(ro), "[S]\nk=1\n");
    struct stat st;
    ASSERT_EQ(stat(ro.c_str(), &st), 0);
    // The mode is checked besides the bytes, since a writer that replaces the file could keep its
    // text and still lose the mode.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(GetFileAttributesA(ro.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);

    // Missing folder: refused, nothing created.
    const std::string missing = File("Config") + "/Tintpad.ini";
    // The missing Config folder must not be created on the way to the file.
    EXPECT_FALSE(WritePrivateProfileStringA("Settings", "TabWidth", "4", missing.c_str()));
    EXPECT_FALSE(Exists(File("Config")));

    // A drive that cannot be mapped, and entries that would split the file.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "C:\\Config\\a.ini"));
    const std::string ini = File("a.ini");
    // Written as it stands, this value would start a new line and add a section header to the
    // file.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v\r\n[Evil]", ini.c_str()));
    // The line would become "k=x=v", which reads back as key k with value "x=v".
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k=x", "v", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", ini.c_str()));
    // Listing the whole folder covers all the refused writes at once: no a.ini, no Config and no
    // leftover temporary file.
    EXPECT_EQ(List(dir), (std::set<std::string>{"ro.ini"}));
}

TEST_F(Profile, WindowsPaths) {
    // "Z:" is the file-system root and backslashes separate folders.
    ASSERT_EQ(mkdir(File("Config").c_str(), 0755), 0);
    // The drive prefix goes before the absolute native path, and the loop then turns every slash,
    // including the first, into a backslash.
    std::string win = "Z:" + dir + "/Config/Tintpad.ini";
    for (char& c : win)
        if (c == '/') c = '\\';
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "TabWidth", "6", win.c_str()));
    // Reading through the native path proves that the Windows path led to this very file and not
    // to one with backslashes in its name.
    EXPECT_EQ(ReadAll(File("Config") + "/Tintpad.ini"), "[Settings]\r\nTabWidth=6\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "TabWidth", 0, win.c_str()), 6u);
    // A relative path with backslashes is taken from the current directory.
    char cwd[4096];
    // The current directory belongs to the whole process, so it is saved here and restored before
    // TearDown deletes the folder.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The "Config\" part matters: a name without a folder would be looked up in the Windows
    // directory instead.
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "TabWidth", 0, "Config\\Tintpad.ini"), 6u);
    ASSERT_EQ(chdir(cwd), 0);
    // A name without any folder lives in the Windows directory.
    setenv("TP_WINDOWS_DIR", (dir + "/windows").c_str(), 1);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "bare.ini"));
    EXPECT_EQ(ReadAll(dir + "/windows/bare.ini"), "[S]\r\nk=v\r\n");
    // Unset again so that later tests in this process do not inherit a path that TearDown removes.
    unsetenv("TP_WINDOWS_DIR");
}

}  // namespace
