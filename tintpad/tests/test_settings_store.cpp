// The settings record and its INI store on real files: defaults (of the
// dialog object, which is a record too), the corrections made on reading,
// style values, long values and a full round trip through SaveSettings and
// LoadSettings.
#include <gtest/gtest.h>

#include "../settings/EditorOptions.h"
#include "../settings/SettingsDlg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Google Test builds a new fixture object for each test, so SetUp gives every test its own folder
// and points the global g_strIniPath at an INI file in it that does not exist yet. A test that
// needs stored values calls WriteIni before LoadSettings. Because the path is a global, the tests
// can't share one process in parallel threads.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tintpad_settings_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_file = m_dir / "Tintpad.ini";
        g_strIniPath = WindowsPath(m_file).c_str();
    }
    // The path is cleared as well as the folder, so that code running after this test doesn't
    // inherit the name of a deleted file.
    void TearDown() override
    {
        g_strIniPath.Empty();
        fs::remove_all(m_dir);
    }

    // "Z:\tmp\...\Tintpad.ini": the drive Z: stands for the file-system root.
    static std::string WindowsPath(const fs::path& p)
    {
        // The path has to be absolute: its leading slash becomes the backslash after the drive, as
        // in "/tmp/a" giving "Z:\tmp\a".
        std::string s = "Z:" + p.string();
        for (char& c : s)
            if (c == '/')
                c = '\\';
        return s;
    }

    // Replaces the whole file, so a case in a table never sees lines left by the case before it.
    void WriteIni(const std::string& text)
    {
        // Binary mode keeps the "\r\n" ends and the CP1251 bytes exactly as given. The stream is
        // closed when the method returns, so the text is on disk before the caller goes on to
        // LoadSettings.
        std::ofstream out(m_file, std::ios::binary);
        out << text;
    }

    // Returns the raw bytes, line ends included, so callers can compare a file exactly. A missing
    // file gives an empty string, not an error.
    std::string ReadIni()
    {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path m_dir;
    fs::path m_file;
};

// Expected values of one style, in the field order of a stored style value: font, text colour,
// background colour, bold, italic, size.
struct StyleValue {
    // Borrowed pointer: the string behind it must outlive the StyleValue.
    const char* pszFont;
    // COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    COLORREF crFore;
    COLORREF crBack;
    // An int and not a bool, since a stored 5 is expected to come back as 5.
    int nBold;
    int nItalic;
    int nSize;
};

// Uses EXPECT and not ASSERT, so one run reports all the fields that differ. The text in where
// names the style, because the position printed with a failure is inside this helper and the same
// for all callers.
void ExpectStyle(const StyleDef& actual, const StyleValue& expected, const std::string& where)
{
    EXPECT_STREQ((LPCSTR)actual.FontName, expected.pszFont) << where;
    EXPECT_EQ(actual.ForeColor, expected.crFore) << where;
    EXPECT_EQ(actual.BackColor, expected.crBack) << where;
    EXPECT_EQ(actual.Bold, expected.nBold) << where;
    EXPECT_EQ(actual.Italic, expected.nItalic) << where;
    EXPECT_EQ(actual.Size, expected.nSize) << where;
}

// The defaults of every style record, in record order.
const StyleValue kDefaultStyles[19] = {
    {"Courier", 0x0000FF, 0xFFFFFF, 0, 0, 10}, {"Courier", 0x000000, 0xFFFFFF, 0, 0, 10},
    {"Courier", 0x000000, 0xFFFFFF, 0, 0, 10}, {"Courier", 0x000000, 0xFFFFFF, 0, 0, 10},
    {"Courier", 0xFF0000, 0xFFFFFF, 0, 0, 10}, {"Courier", 0x0000FF, 0xFFFFFF, 0, 0, 10},
    {"Courier", 0x008000, 0xFFFFFF, 0, 0, 10}, {"Courier", 0xFFFFFF, 0xFFFFFF, 0, 0, 10},
    {"Courier New", 0x5A5A5A, 0xD8E9EC, 0, 0, 8}, {"Courier", 0x008000, 0x00FFFF, 0, 0, 10},
    {"Courier", 0xFF0000, 0x808080, 0, 0, 10}, {"Courier", 0x0000FF, 0xFFFFFF, 0, 0, 10},
    {"Courier", 0xC0C0C0, 0xFFFFFF, 0, 0, 10}, {"Courier", 0xFFFFFF, 0xFF0000, 0, 0, 10},
    {"Courier", 0xFF0000, 0xD8E9EC, 0, 0, 10}, {"Courier", 0xFFFFFF, 0xFFFFFF, 0, 0, 10},
    {"Courier", 0x000000, 0x000000, 0, 0, 10}, {"Courier", 0x000080, 0xFFFFFF, 1, 0, 10},
    {"Courier", 0x000000, 0x808080, 0, 0, 10},
};

// Must run parallel to kDefaultStyles and to s_aStyles: index i means the same style in all three.
// A new style needs an entry at the same place in each, and the loops that count to 19 need the
// new count.
const char* const kStyleKeys[19] = {"KeyWord", "Number", "String", "Date", "Identifier", "Operator",
                                    "Comment", "BackGround", "LineNumbers", "UserKeyWords", "SelText",
                                    "FoldMarkers", "Indent", "Bookmark", "CurrentLine", "FoldMargin",
                                    "Caret", "Brace", "LimitLine"};

TEST_F(SettingsStoreTest, NoFileGivesEveryDefaultAndCreatesNothing)
{
    CSettingsDlg settings;
    settings.LoadSettings();

    // The table copies the members when it is built, so it has to come after LoadSettings. The
    // unsigned members are cast to long to share one column with the flags.
    const struct { const char* pszName; long nValue; long nExpected; } ints[] = {
        {"FoldComments", settings.FoldComments, 0}, {"FoldLoops", settings.FoldLoops, 0},
        {"FoldConditions", settings.FoldConditions, 0}, {"FoldCustomBlocks", settings.FoldCustomBlocks, 0},
        {"FoldMethods", settings.FoldMethods, 0}, {"FoldLoopsOnOpen", settings.FoldLoopsOnOpen, 0},
        {"FoldCommentsOnOpen", settings.FoldCommentsOnOpen, 0},
        {"FoldConditionsOnOpen", settings.FoldConditionsOnOpen, 0},
        {"FoldCustomBlocksOnOpen", settings.FoldCustomBlocksOnOpen, 0},
        {"FoldMethodsOnOpen", settings.FoldMethodsOnOpen, 0}, {"ShowCurrentLine", settings.ShowCurrentLine, 1},
        {"ShowIndents", settings.ShowIndents, 1}, {"ShowLineNumbersMargin", settings.ShowLineNumbersMargin, 1},
        {"ShowBookMarksMargin", settings.ShowBookMarksMargin, 1}, {"PageScroll", settings.PageScroll, 0},
        {"UnderFoldLines", settings.UnderFoldLines, 0}, {"TabWidth", (long)settings.TabWidth, 4},
        {"EmbedMenu", settings.EmbedMenu, 0}, {"CaretWidth", settings.CaretWidth, 1},
        {"LimitLinePos", (long)settings.LimitLinePos, 110},
        {"AutoComplete", settings.AutoComplete, 1}, {"AutoCompleteChars", (long)settings.AutoCompleteChars, 3},
        {"HighlightWord", settings.HighlightWord, 1}, {"CheckBlocks", settings.CheckBlocks, 1},
    };
    for (const auto& i : ints)
        EXPECT_EQ(i.nValue, i.nExpected) << i.pszName;
    EXPECT_STREQ((LPCSTR)settings.CustomKeyWords, "");
    EXPECT_STREQ((LPCSTR)settings.OpenFoldChar, "{");
    EXPECT_STREQ((LPCSTR)settings.CloseFoldChar, "}");
    for (int i = 0; i < 19; ++i) {
        // ASSERT stops the test at the first key out of place; otherwise the style checks would
        // compare one style with the defaults of another. Each table entry holds a pointer to
        // member, which .* applies to this object.
        ASSERT_STREQ(CSettingsDlg::s_aStyles[i].pszKey, kStyleKeys[i]);
        ExpectStyle(settings.*CSettingsDlg::s_aStyles[i].pStyle, kDefaultStyles[i], kStyleKeys[i]);
    }
    EXPECT_EQ(settings.m_pCurStyle, nullptr);
    EXPECT_EQ(settings.m_nCurStyle, 0);
    // Reading alone must not create the file, even though every value came from the defaults.
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SettingsStoreTest, StoredValuesAreCorrectedOnReading)
{
    // Zero is replaced by the default for TabWidth, LimitLinePos and CaretWidth, and text without
    // digits counts as zero. CaretWidth is also cut to its low eight bits first: 300 - 256 leaves
    // 44, while 256 leaves 0 and so ends up as 1. Flags get no such correction, so ShowIndents=x
    // reads as 0 and not as its default 1.
    const struct { const char* pszLine; const char* pszField; long nExpected; } cases[] = {
        {"TabWidth=0", "TabWidth", 4},
        {"TabWidth=abc", "TabWidth", 4},
        {"TabWidth=8", "TabWidth", 8},
        {"LimitLinePos=0", "LimitLinePos", 110},
        {"LimitLinePos=80", "LimitLinePos", 80},
        {"CaretWidth=0", "CaretWidth", 1},
        {"CaretWidth=256", "CaretWidth", 1},
        {"CaretWidth=300", "CaretWidth", 44},
        {"CaretWidth=3", "CaretWidth", 3},
        {"FoldLoops=5", "FoldLoops", 5},        // any non-zero flag is kept as read
        {"ShowIndents=0", "ShowIndents", 0},
        {"ShowIndents=x", "ShowIndents", 0},    // no leading digits
        {"showindents=0", "ShowIndents", 0},    // keys match without regard to case
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[Settings]\r\n") + c.pszLine + "\r\n");
        SettingsRecord settings;
        settings.LoadSettings();
        // No case expects -1, so a field name that the chain below doesn't know makes the case
        // fail. A new field in the table needs its own branch here.
        long nActual = -1;
        std::string field = c.pszField;
        if (field == "TabWidth") nActual = (long)settings.TabWidth;
        else if (field == "LimitLinePos") nActual = (long)settings.LimitLinePos;
        else if (field == "CaretWidth") nActual = settings.CaretWidth;
        else if (field == "FoldLoops") nActual = settings.FoldLoops;
        else if (field == "ShowIndents") nActual = settings.ShowIndents;
        EXPECT_EQ(nActual, c.nExpected) << c.pszLine;
    }

    // A fold mark is a single character: of a longer value the first is kept, and an empty value
    // falls back to the default brace. Each case sets one mark and checks that the other stays at
    // its default.
    const struct { const char* pszLine; const char* pszOpen; const char* pszClose; } marks[] = {
        {"OpenFoldChar=", "{", "}"},
        {"OpenFoldChar=((", "(", "}"},
        {"CloseFoldChar=", "{", "}"},
        {"CloseFoldChar=\xC0\xC1", "{", "\xC0"},  // CP1251 letters, first one kept
    };
    for (const auto& m : marks) {
        WriteIni(std::string("[Settings]\r\n") + m.pszLine + "\r\n");
        SettingsRecord settings;
        settings.LoadSettings();
        EXPECT_STREQ((LPCSTR)settings.OpenFoldChar, m.pszOpen) << m.pszLine;
        EXPECT_STREQ((LPCSTR)settings.CloseFoldChar, m.pszClose) << m.pszLine;
    }
}

TEST_F(SettingsStoreTest, StyleValuesSetTheFieldsTheyHold)
{
    // The length is chosen so that the cut falls inside the size: 245 letters and ";1;2;0;0;" make
    // 254 characters, so the 255th is the "1" of "12".
    const std::string longFont(245, 'F');
    // Fields are taken by position. In "Arial;;;1" the two empty colours keep red on white, the 1
    // lands in the fourth field, Bold, and the absent Italic and Size stay at 0 and 10. Colours
    // are read as signed numbers and kept as 32 bits, so -1 becomes 0xFFFFFFFF.
    const struct { std::string value; StyleValue expected; } cases[] = {
        // Empty fields keep their members but still count.
        {"Arial;;;1", {"Arial", 0x0000FF, 0xFFFFFF, 1, 0, 10}},
        // No final semicolon: the sixth field ends with the value.
        {"Times;1;2;1;1;12", {"Times", 1, 2, 1, 1, 12}},
        // Fields after the sixth are ignored.
        {"Times;1;2;0;1;12;99;Other;", {"Times", 1, 2, 0, 1, 12}},
        // Blanks around fields go; the inner blank of a face name stays.
        {"  Courier New ; 16 ;  32 ;0;0; 9 ;", {"Courier New", 16, 32, 0, 0, 9}},
        // Signed decimal colours; a Bold of 5 stays 5 (on).
        {"Arial;-1;-16777216;5;0;11;", {"Arial", 0xFFFFFFFF, 0xFF000000, 5, 0, 11}},
        // atoi's rules: leading digits only, none gives 0.
        {"Arial;12abc;x;0;0;8pt;", {"Arial", 12, 0, 0, 0, 8}},
        // A value longer than 255 characters is read only up to there.
        {longFont + ";1;2;0;0;12;", {longFont.c_str(), 1, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        WriteIni("[Styles]\r\nKeyWord=" + c.value + "\r\n");
        // A new record for each case matters here: fields that a value leaves out keep what the
        // record held, so a reused one would carry over the previous case.
        SettingsRecord settings;
        settings.LoadSettings();
        StyleValue expected = c.expected;
        // The longest value is cut inside the Size field: "1" of "12" only.
        if (c.value.size() > 255)
            expected.nSize = 1;
        // The label is cut to 40 characters to keep the long font name out of the failure message.
        ExpectStyle(settings.KeyWord, expected, c.value.substr(0, 40));
        // Other records keep their defaults.
        ExpectStyle(settings.Number, kDefaultStyles[1], "Number after " + c.value.substr(0, 40));
    }

    // A key with nothing after the equals sign leaves all six fields at their defaults; the font
    // name isn't emptied.
    WriteIni("[Styles]\r\nKeyWord=\r\n");
    SettingsRecord settings;
    settings.LoadSettings();
    ExpectStyle(settings.KeyWord, kDefaultStyles[0], "empty value");
}

TEST_F(SettingsStoreTest, LongCustomKeyWordsAreReadWhole)
{
    // Lengths around the doubling buffer (255, 511 characters) and a long list.
    for (size_t nLength : {254u, 255u, 256u, 511u, 512u, 7000u}) {
        std::string words;
        // The running number makes the words differ, so a block lost or read twice while the
        // buffer grows would show up in the comparison.
        for (int i = 0; words.size() < nLength; ++i)
            words += "\xF1\xEB\xEE\xE2\xEE" + std::to_string(i) + " ";  // "слово<i> "
        // Cuts the list to the exact length, often in the middle of a word. At 254 the cut falls
        // just after a blank (10 words of 7 bytes and 23 of 8), so 253 characters are expected
        // back; 7000 likewise gives 6999.
        words.resize(nLength);
        WriteIni("[Settings]\r\nCustomKeyWords=" + words + "\r\n");
        SettingsRecord settings;
        settings.LoadSettings();
        // The profile reader drops the blanks at the end of a value.
        std::string expected = words.substr(0, words.find_last_not_of(' ') + 1);
        std::string actual = (LPCSTR)settings.CustomKeyWords;
        EXPECT_EQ(actual.size(), expected.size()) << nLength;
        // Compared inside EXPECT_TRUE so that a failure doesn't print two lists of up to 7000
        // characters.
        EXPECT_TRUE(actual == expected) << nLength;
    }
}

TEST_F(SettingsStoreTest, FormatStyleWritesSixFieldsEachWithSemicolon)
{
    SettingsRecord settings;
    // Colours are written in decimal: 0x0000FF is 255 and 0xFFFFFF is 16777215.
    EXPECT_STREQ((LPCSTR)settings.FormatStyle(settings.KeyWord), "Courier;255;16777215;0;0;10;");
    EXPECT_STREQ((LPCSTR)settings.FormatStyle(settings.LineNumbers), "Courier New;5921370;14215660;0;0;8;");
    // Covers the values that change on the way out: colours with the top bit set come out
    // negative, and any non-zero Bold or Italic, even -2, becomes 1. Size is written as it is,
    // sign included.
    StyleDef style = {"Arial", 0xFFFFFFFF, 0x80000000, 5, -2, -3};
    EXPECT_STREQ((LPCSTR)settings.FormatStyle(style), "Arial;-1;-2147483648;1;1;-3;");
}

TEST_F(SettingsStoreTest, SaveThenLoadGivesTheSameRecord)
{
    SettingsRecord saved;
    int n = 0;
    // The order of this list must match the one that checks the loaded record below, as the
    // expected value depends on the position alone: FoldComments gets 7, FoldLoops 0, and so on.
    for (int* p : {&saved.FoldComments, &saved.FoldLoops, &saved.FoldConditions, &saved.FoldCustomBlocks,
                   &saved.FoldMethods, &saved.FoldLoopsOnOpen, &saved.FoldCommentsOnOpen,
                   &saved.FoldConditionsOnOpen, &saved.FoldCustomBlocksOnOpen, &saved.FoldMethodsOnOpen,
                   &saved.ShowCurrentLine, &saved.ShowIndents, &saved.ShowLineNumbersMargin,
                   &saved.ShowBookMarksMargin, &saved.PageScroll, &saved.UnderFoldLines, &saved.EmbedMenu})
        *p = (n++ % 2) ? 0 : 7;  // alternate on (as 7) and off
    // The digit is spelled \x31 because a plain 1 after \xF7 would be taken as part of that hex
    // escape.
    saved.CustomKeyWords = "\xEA\xEB\xFE\xF7\x31 word_2 ";  // "ключ1 word_2 "
    saved.TabWidth = 3;
    saved.OpenFoldChar = "\xC0";
    saved.CloseFoldChar = "]";
    // Above 127, so it would come back negative if the width were handled as a signed byte.
    saved.CaretWidth = 200;
    // Too large for 16 bits, so a narrower conversion on either path would show.
    saved.LimitLinePos = 2000000u;
    for (int i = 0; i < 19; ++i) {
        StyleDef& s = saved.*SettingsRecord::s_aStyles[i].pStyle;
        // Even records get the CP1251 name and odd ones the name with an inner blank. The key list
        // below relies on this: Brace is record 17 and LimitLine is record 18.
        s.FontName = (i % 2) ? "Courier New" : "\xD8\xF0\xE8\xF4\xF2";  // "Шрифт"
        s.ForeColor = 0x00010203u * (COLORREF)(i + 1);
        // The set high byte makes the stored number negative, as in -16777216 for record 0, and it
        // has to return as the same 32 bits.
        s.BackColor = 0xFF000000u | (COLORREF)i;
        // Runs through 0, 1 and 2; the 2 is stored as 1, which the expected value further down
        // allows for.
        s.Bold = i % 3;
        s.Italic = (i % 2) ? 9 : 0;
        s.Size = 6 + i;
    }
    saved.SaveSettings();

    // 23 keys in [Settings] in their order, then 19 in [Styles].
    const std::string text = ReadIni();
    const char* const order[] = {
        "FoldLoops=", "FoldComments=", "FoldConditions=", "FoldMethods=", "FoldCustomBlocks=",
        "FoldLoopsOnOpen=", "FoldCommentsOnOpen=", "FoldConditionsOnOpen=", "FoldMethodsOnOpen=",
        "FoldCustomBlocksOnOpen=", "CustomKeyWords=", "ShowCurrentLine=", "ShowIndents=",
        "ShowLineNumbersMargin=", "ShowBookMarksMargin=", "PageScroll=", "UnderFoldLines=", "TabWidth=3",
        "EmbedMenu=", "OpenFoldChar=\xC0", "CloseFoldChar=]", "CaretWidth=200", "LimitLinePos=2000000",
        "[Styles]", "KeyWord=", "Number=", "String=", "Date=", "Identifier=", "Operator=", "Comment=",
        "BackGround=", "LineNumbers=", "UserKeyWords=", "SelText=", "FoldMarkers=", "Indent=", "Bookmark=",
        "CurrentLine=", "FoldMargin=", "Caret=", "Brace=Courier New;", "LimitLine=\xD8\xF0\xE8\xF4\xF2;"};
    size_t pos = text.find("[Settings]");
    ASSERT_NE(pos, std::string::npos);
    for (const char* key : order) {
        // Each search starts at the previous match, so a key that comes too early in the file
        // isn't found. Lines between two listed keys are tolerated, which is why the editing help
        // keys needn't be listed.
        size_t next = text.find(key, pos);
        // ASSERT, because going on from npos would make every later key fail too.
        ASSERT_NE(next, std::string::npos) << key << " after offset " << pos;
        pos = next;
    }
    EXPECT_NE(text.find("FoldComments=1"), std::string::npos);  // 7 is written as 1
    EXPECT_NE(text.find("FoldLoops=0"), std::string::npos);

    SettingsRecord loaded;
    loaded.LoadSettings();
    n = 0;
    for (int* p : {&loaded.FoldComments, &loaded.FoldLoops, &loaded.FoldConditions, &loaded.FoldCustomBlocks,
                   &loaded.FoldMethods, &loaded.FoldLoopsOnOpen, &loaded.FoldCommentsOnOpen,
                   &loaded.FoldConditionsOnOpen, &loaded.FoldCustomBlocksOnOpen, &loaded.FoldMethodsOnOpen,
                   &loaded.ShowCurrentLine, &loaded.ShowIndents, &loaded.ShowLineNumbersMargin,
                   &loaded.ShowBookMarksMargin, &loaded.PageScroll, &loaded.UnderFoldLines, &loaded.EmbedMenu})
        EXPECT_EQ(*p, (n++ % 2) ? 0 : 1) << "flag " << n;
    // The final blank of the stored list is dropped by the profile reader.
    EXPECT_STREQ((LPCSTR)loaded.CustomKeyWords, "\xEA\xEB\xFE\xF7\x31 word_2");
    EXPECT_EQ(loaded.TabWidth, 3u);
    EXPECT_STREQ((LPCSTR)loaded.OpenFoldChar, "\xC0");
    EXPECT_STREQ((LPCSTR)loaded.CloseFoldChar, "]");
    EXPECT_EQ(loaded.CaretWidth, 200);
    EXPECT_EQ(loaded.LimitLinePos, 2000000u);
    for (int i = 0; i < 19; ++i) {
        const StyleDef& s = saved.*SettingsRecord::s_aStyles[i].pStyle;
        // Bold and Italic are reduced to 0 or 1, as that is how they were stored. The font pointer
        // borrows from saved, which must stay unchanged while it is in use.
        StyleValue expected = {s.FontName, s.ForeColor, s.BackColor, s.Bold ? 1 : 0, s.Italic ? 1 : 0, s.Size};
        ExpectStyle(loaded.*SettingsRecord::s_aStyles[i].pStyle, expected, kStyleKeys[i]);
    }
}

// The keys of the editing help: a settings file written before them reads
// them as their defaults and is not touched by reading; written, they come
// back as they were, and a letter count of 0 reads as the default.
TEST_F(SettingsStoreTest, EditingHelpKeysDefaultInAnOlderFileAndRoundTrip)
{
    const std::string oldFile = "[Settings]\r\nFoldLoops=1\r\nTabWidth=8\r\nLimitLinePos=80\r\n"
                                "[Styles]\r\nKeyWord=Arial;1;2;0;0;9;\r\n";
    WriteIni(oldFile);
    SettingsRecord settings;
    settings.LoadSettings();
    EXPECT_EQ(settings.AutoComplete, 1);
    EXPECT_EQ(settings.AutoCompleteChars, 3u);
    EXPECT_EQ(settings.HighlightWord, 1);
    EXPECT_EQ(settings.CheckBlocks, 1);
    EXPECT_EQ(settings.FoldLoops, 1);
    EXPECT_EQ(settings.TabWidth, 8u);
    EXPECT_EQ(settings.LimitLinePos, 80u);
    EXPECT_STREQ((LPCSTR)settings.KeyWord.FontName, "Arial");
    // Compares the file byte for byte, so reading may not add the absent keys or rewrite the
    // existing lines.
    EXPECT_EQ(ReadIni(), oldFile);

    settings.AutoComplete = 0;
    settings.AutoCompleteChars = 5;
    settings.HighlightWord = 0;
    settings.CheckBlocks = 0;
    settings.SaveSettings();
    const std::string text = ReadIni();
    // The equals sign keeps "AutoComplete=0" from matching the line of AutoCompleteChars.
    for (const char* line : {"AutoComplete=0", "AutoCompleteChars=5", "HighlightWord=0", "CheckBlocks=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    SettingsRecord loaded;
    loaded.LoadSettings();
    EXPECT_EQ(loaded.AutoComplete, 0);
    EXPECT_EQ(loaded.AutoCompleteChars, 5u);
    EXPECT_EQ(loaded.HighlightWord, 0);
    EXPECT_EQ(loaded.CheckBlocks, 0);

    // Text without digits reads as 0 and so gives the default 3, while 1 is already kept as
    // stored.
    const struct { const char* pszLine; unsigned nChars; } counts[] = {
        {"AutoCompleteChars=0", 3}, {"AutoCompleteChars=x", 3}, {"AutoCompleteChars=1", 1}, {"autocompletechars=7", 7}};
    for (const auto& c : counts) {
        WriteIni(std::string("[Settings]\r\n") + c.pszLine + "\r\n");
        SettingsRecord r;
        r.LoadSettings();
        EXPECT_EQ(r.AutoCompleteChars, c.nChars) << c.pszLine;
    }
}

// The editor's parts read the options through GetEditorOptions: the
// defaults before the settings object exists, then what it holds.
TEST_F(SettingsStoreTest, EditorOptionsFollowTheSettingsObject)
{
    // The defaults can be seen only while no settings object is registered, so a pointer left
    // behind by another test has to stop this one here.
    ASSERT_EQ(g_pSettings, nullptr);
    const EditorOptions& before = GetEditorOptions();
    EXPECT_TRUE(before.bAutoComplete);
    EXPECT_EQ(before.nAutoCompleteChars, 3);
    EXPECT_TRUE(before.bHighlightWord);
    EXPECT_TRUE(before.bCheckBlocks);

    WriteIni("[Settings]\r\nAutoComplete=0\r\nAutoCompleteChars=6\r\nHighlightWord=0\r\nCheckBlocks=5\r\n");
    CSettingsDlg settings;
    settings.LoadSettings();
    g_pSettings = &settings;
    // The checks on the defaults come before this call, so they hold even if both references name
    // the same object.
    const EditorOptions& now = GetEditorOptions();
    EXPECT_FALSE(now.bAutoComplete);
    EXPECT_EQ(now.nAutoCompleteChars, 6);
    EXPECT_FALSE(now.bHighlightWord);
    // The stored 5 counts as on: any non-zero flag becomes true here.
    EXPECT_TRUE(now.bCheckBlocks);
    // Changes the member directly, with no save or load, to show that the next GetEditorOptions
    // call picks up the current value.
    settings.HighlightWord = 1;
    EXPECT_TRUE(GetEditorOptions().bHighlightWord);
    // The pointer refers to a local object, so it must be cleared before that object is destroyed.
    // Keep the checks since it was set as EXPECT: a failing ASSERT would return early and leave
    // the global dangling.
    g_pSettings = nullptr;
}

TEST_F(SettingsStoreTest, AWriteThatFailsLeavesTheRecordAlone)
{
    // The folder of the file does not exist: nothing is written, nothing is
    // reported, and the record keeps its values.
    g_strIniPath = WindowsPath(m_dir / "missing" / "Tintpad.ini").c_str();
    SettingsRecord settings;
    settings.TabWidth = 9;
    settings.SaveSettings();
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_EQ(settings.TabWidth, 9u);
    settings.LoadSettings();
    // LoadSettings doesn't keep what the record held: with no file to read, the 9 set above gives
    // way to the default 4.
    EXPECT_EQ(settings.TabWidth, 4u);
}

}  // namespace
