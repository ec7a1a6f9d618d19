// A module's file as a person meets it in the app: saving keeps what the
// file is (mode, symlink, hard links) and leaves a read-only file alone, a
// file changed by another program is not overwritten without asking, and a
// file that is not CP1251 opens with a warning and is never saved in a mix
// of two encodings.
#include "host_fixture.h"

#include <afxres.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

using namespace cfgtest;

namespace {

const char* kGlobal = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";  // Глобальный модуль

class ModuleFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Host::Start("modulefiles"); }
    static void TearDownTestSuite() { Host::Stop(); }
    void SetUp() override
    {
        boxes.clear();
        tp::SetMessageBoxHandler([this](const tp::MessageBoxRecord& box) {
            boxes.push_back(box);
            return answer ? answer : (box.flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
        });
    }
    void TearDown() override
    {
        tp::SetMessageBoxHandler(nullptr);
        Host::CloseAll();
    }
    static std::string File() { return Host::Dir() + "/Global.txt"; }
    static std::string Read(const std::string& path)
    {
        std::string s;
        tp::ReadFileBytes(path, s);
        return s;
    }
    // Opens the global module and types at its start.
    CTextDocument* OpenAndEdit()
    {
        if (!Host::Open(kGlobal)) return nullptr;
        CTextDocument* doc = Host::App()->GetActiveTextDocument();
        if (!doc) return nullptr;
        doc->SetSel(CPoint(0, 0), CPoint(0, 0));
        doc->Replace("X");
        return doc;
    }
    // Ctrl+S's command, as the main frame gets it.
    void Save()
    {
        Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        tp::ProcessPendingMessages();
    }
    bool Told(const char* what) const
    {
        for (const tp::MessageBoxRecord& b : boxes)
            if (b.text.find(what) != std::string::npos) return true;
        return false;
    }

    std::vector<tp::MessageBoxRecord> boxes;
    int answer = 0;
};

int Mode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

}  // namespace

TEST_F(ModuleFiles, SavingKeepsModeLinksAndReadOnlyFiles)
{
    const std::string original = Read(File());
    ASSERT_FALSE(original.empty());
    const std::string real = Host::Dir() + "/elsewhere/Global.txt", other = Host::Dir() + "/Copy.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool saved;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"mode 600", [&] { fs::permissions(File(), fs::perms(0600)); }, true, [&] { EXPECT_EQ(Mode(File()), 0600); }},
        {"a symlink to the real file",
         [&] {
             fs::create_directories(Host::Dir() + "/elsewhere");
             fs::rename(File(), real);
             fs::create_symlink("elsewhere/Global.txt", File());
         },
         true,
         [&] {
             EXPECT_TRUE(fs::is_symlink(File()));
             EXPECT_EQ(Read(real), "X" + original);  // the real file got the edit
         }},
        {"a hard link", [&] { fs::create_hard_link(File(), other); }, true,
         [&] {
             EXPECT_TRUE(fs::equivalent(File(), other));
             EXPECT_EQ(Read(other), "X" + original);
         }},
        {"read-only", [&] { fs::permissions(File(), fs::perms(0444)); }, false,
         [&] {
             EXPECT_EQ(Read(File()), original);
             EXPECT_EQ(Mode(File()), 0444);
             EXPECT_TRUE(Told(": \xF4\xE0\xE9\xEB \xF2\xEE\xEB\xFC\xEA\xEE \xE4\xEB\xFF \xF7\xF2\xE5\xED\xE8\xFF"));  // файл только для чтения
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::CloseAll();
        boxes.clear();
        fs::remove(File());
        fs::remove_all(Host::Dir() + "/elsewhere");
        fs::remove(other);
        ASSERT_TRUE(tp::WriteFileBytes(File(), original));
        c.make();
        CTextDocument* doc = OpenAndEdit();
        ASSERT_TRUE(doc);
        Save();
        EXPECT_EQ(doc->IsModified(), !c.saved);
        EXPECT_EQ(Host::App()->GetActiveTextDocument(), doc);  // the module stays open with its text
        CString text;
        doc->GetText(text);
        EXPECT_EQ(std::string((LPCSTR)text, text.GetLength()), "X" + original);
        if (c.saved) {
            EXPECT_EQ(Read(File()), "X" + original);
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        } else {
            EXPECT_EQ(boxes.size(), 1u);  // one clear message, not two
        }
        c.check();
    }
    fs::remove(File());
    fs::remove(other);
    ASSERT_TRUE(tp::WriteFileBytes(File(), original));
}

TEST_F(ModuleFiles, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo)
{
    const std::string original = Read(File());
    struct Case {
        const char* name;
        std::function<void()> change;  // what the other program does
    };
    const Case cases[] = {
        {"longer", [&] { tp::WriteFileBytes(File(), original + "// more\r\n"); }},
        {"same size, new time",
         [&] {
             std::string same = original;
             same[0] = same[0] == 'a' ? 'b' : 'a';
             struct stat st;
             stat(File().c_str(), &st);
             tp::WriteFileBytes(File(), same);
             struct timespec times[2] = {st.st_atim, st.st_mtim};
             times[1].tv_sec += 5;
             utimensat(AT_FDCWD, File().c_str(), times, 0);
         }},
        {"removed", [&] { fs::remove(File()); }},
        {"made while a module without a file was open", [&] { tp::WriteFileBytes(File(), "made"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::CloseAll();
        ASSERT_TRUE(tp::WriteFileBytes(File(), original));
        const bool missing = std::string(c.name).rfind("made", 0) == 0;
        if (missing) fs::remove(File());
        CTextDocument* doc = OpenAndEdit();
        ASSERT_TRUE(doc);
        c.change();
        const std::string theirs = Read(File());
        boxes.clear();
        answer = IDNO;
        Save();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, (UINT)MB_YESNO);
        EXPECT_EQ(boxes[0].flags & MB_DEFMASK, (UINT)MB_DEFBUTTON2);  // No unless the user chooses
        EXPECT_NE(boxes[0].text.find(File()), std::string::npos) << boxes[0].text;
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Read(File()), theirs);
        answer = IDYES;
        Save();
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(Read(File()), missing ? std::string("X") : "X" + original);
        // Written by us, the file is what we know: the next save asks nothing.
        boxes.clear();
        doc->Replace("Y");
        Save();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Read(File()), missing ? std::string("XY") : "XY" + original);
        answer = 0;
    }
    ASSERT_TRUE(tp::WriteFileBytes(File(), original));
}

TEST_F(ModuleFiles, AModuleInUtf8OpensWithAWarningAndIsNeverSavedInTwoEncodings)
{
    const std::string original = Read(File());
    struct Case {
        const char* bytes;
        const char* text;  // CP1251 as the module shows it
        bool warned;
        bool saves;        // else saving is refused and the file stays as it is
        const char* where; // the line the warning names for the first lost character
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFx = 1;", "x = 1;", true, true, nullptr},
        {"\xD0\x95\xD1\x81\xD0\xBB\xD0\xB8 \xD0\xB0;\r\n", "\xC5\xF1\xEB\xE8 \xE0;\r\n", true, true, nullptr},  // "Если а;"
        {"a\rb\r\n\xD0\xAF \xE4\xB8\xAD\xF0\x9F\x98\x80", "a\rb\r\n\xDF ??", true, false, " 3)"},  // characters CP1251 lacks
        {"\xEF\xBB\xBF\xFF\xFE", "??", true, false, " 1)"},                                                     // a mark, then no UTF-8
        {"\xC5\xF1\xEB\xE8 \xE0;", "\xC5\xF1\xEB\xE8 \xE0;", false, true, nullptr},                              // CP1251 as it should be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Host::CloseAll();
        ASSERT_TRUE(tp::WriteFileBytes(File(), c.bytes));
        boxes.clear();
        CTextDocument* doc = OpenAndEdit();
        ASSERT_TRUE(doc);
        ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(boxes[0].text.find(File()), std::string::npos) << boxes[0].text;  // names the file
            EXPECT_NE(boxes[0].text.find("UTF-8"), std::string::npos);
            if (c.where) {  // "строке N)"
                EXPECT_NE(boxes[0].text.find(std::string("\xF1\xF2\xF0\xEE\xEA\xE5") + c.where), std::string::npos);
            }
        }
        CString text;
        doc->GetText(text);
        EXPECT_EQ(std::string((LPCSTR)text, text.GetLength()), std::string("X") + c.text);
        boxes.clear();
        Save();
        EXPECT_EQ(doc->IsModified(), !c.saves);
        EXPECT_EQ(Read(File()), c.saves ? std::string("X") + c.text : std::string(c.bytes));
        EXPECT_EQ(boxes.size(), c.saves ? 0u : 1u);
    }
    ASSERT_TRUE(tp::WriteFileBytes(File(), original));
}

// A module's window marks unsaved changes in its title, as the
// Configurator's users expect; undoing back to the saved text or saving
// takes the mark away. A workbook is marked for the changes of its module.
TEST_F(ModuleFiles, TheTitleOfAModifiedModuleShowsAStar)
{
    auto title = [](CFrameWnd* f) {
        CString t;
        f->GetWindowText(t);
        return std::string((LPCSTR)t);
    };
    const std::string original = Read(File());
    CFrameWnd* frame = Host::Open(kGlobal);
    ASSERT_TRUE(frame);
    EXPECT_EQ(title(frame), kGlobal);
    CTextDocument* doc = Host::App()->GetActiveTextDocument();
    tp::TypeText("ab");
    tp::ProcessPendingMessages();
    EXPECT_EQ(title(frame), std::string(kGlobal) + " *");
    doc->Undo();
    tp::ProcessPendingMessages();
    ASSERT_FALSE(doc->IsModified());
    EXPECT_EQ(title(frame), kGlobal);
    tp::TypeText("c");
    Save();
    EXPECT_EQ(title(frame), kGlobal);
    EXPECT_EQ(Read(File()), "c" + original);
    ASSERT_TRUE(tp::WriteFileBytes(File(), original));

    const char* form = "\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA.\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2\xFB.\xD4\xEE\xF0\xEC\xE0";  // Справочник.Контрагенты.Форма
    CFrameWnd* workbook = Host::Open((std::string(form) + ".\xCC\xEE\xE4\xF3\xEB\xFC").c_str());
    ASSERT_TRUE(workbook);
    EXPECT_EQ(title(workbook), form);
    tp::TypeText("x");
    tp::ProcessPendingMessages();
    EXPECT_EQ(title(workbook), std::string(form) + " *");
    EXPECT_EQ(title(frame), kGlobal);  // the other window is not touched
}

// Files of the folder with Cyrillic names: the list shows them in CP1251 and
// a CP1251 name (a script's, the list's) opens the file the file system
// spells in UTF-8.
TEST_F(ModuleFiles, ACyrillicFileNameOpensItsFile)
{
    const std::string file = Host::Dir() + "/Scripts/Отчёт.js";
    ASSERT_TRUE(tp::WriteFileBytes(file, "var a;"));
    CMainFrame* main = Host::App()->GetMainFrame();
    main->FillModuleList();
    const char* cp1251 = "Scripts/\xCE\xF2\xF7\xB8\xF2.js";  // Scripts/Отчёт.js
    EXPECT_GE(::SendMessageA(main->GetModuleList(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)cp1251), 0);
    CFrameWnd* frame = Host::Open(cp1251);
    ASSERT_TRUE(frame);
    CString text, title;
    Host::App()->GetActiveTextDocument()->GetText(text);
    EXPECT_STREQ((LPCSTR)text, "var a;");
    frame->GetWindowText(title);
    EXPECT_STREQ((LPCSTR)title, "\xCE\xF2\xF7\xB8\xF2.js");
    EXPECT_EQ(std::string((LPCSTR)Host::App()->GetActiveTextDocument()->GetPathName()), file);
    Host::CloseAll();
    fs::remove(file);
    main->FillModuleList();
}
