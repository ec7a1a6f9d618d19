/*
 * Checks how a configuration folder is opened through its Config.ini and how files are written
 * back. The Configuration tests open the sample folder or one built under the temporary directory,
 * then look modules up by number and name and compare the paths, the leftover files or the reason
 * for a refusal. The WriteFile test runs a table of cases, each of which prepares the folder,
 * saves the same new text to m.txt and inspects what is left. Temporary folders carry the process
 * number, so that two test programs running at once do not meet.
 */
#include "tp/configmodel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(Configuration, SampleConfigurationMapsFilesToModules)
{
    tp::Configuration cfg;
    std::string err;
    ASSERT_TRUE(cfg.Open(TP_SAMPLES_DIR, &err)) << err;
    ASSERT_EQ(cfg.Modules().size(), 4u);
    // The name is given in CP1251 with the case of its letters changed, so the lookup has to fold
    // Cyrillic letters as well as ASCII ones.
    const tp::ModuleInfo* global = cfg.FindByName("\xE3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xCC\xCE\xC4\xD3\xCB\xDC");  // any case
    ASSERT_TRUE(global);
    EXPECT_EQ(global->id, 1);
    EXPECT_EQ(global->kind, tp::ModuleKind::Global);
    const tp::ModuleInfo* form = cfg.FindById(2);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind, tp::ModuleKind::Form);
    // A form's full name is its path with the word for "module" added after a dot, and that full
    // name must also work as a lookup key.
    EXPECT_EQ(form->fullName, form->path + ".\xCC\xEE\xE4\xF3\xEB\xFC");
    EXPECT_EQ(cfg.FindByName(form->fullName), form);
    EXPECT_TRUE(fs::exists(cfg.FilePath(*form)));
    // Numbers start at 1 and the sample has four modules, so 0 and 5 lie just outside on either
    // side and must give null, not a neighbour.
    EXPECT_EQ(cfg.FindById(0), nullptr);
    EXPECT_EQ(cfg.FindById(5), nullptr);
    // Only files that no module names are listed, relative to the folder and with forward slashes.
    // The comparison is of whole vectors, so the order counts too.
    std::vector<std::string> other = cfg.OtherFiles();
    EXPECT_EQ(other, (std::vector<std::string>{"Scripts/Export.vbs", "Scripts/report.js"}));
}

TEST(Configuration, BadFoldersAndListsAreRefusedWithAReason)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfg_" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case { const char* ini; const char* reason; };
    const Case cases[] = {
        {nullptr, "no Config.ini"},
        {"[Module1]\nKind=Report\nPath=a\nFile=a.txt\n", "unknown kind"},
        {"[Module1]\nKind=Global\nFile=a.txt\n", "needs Path"},
        {"[Module1]\nKind=Global\nPath=a\nFile=../outside.txt\n", "inside the folder"},
        {"[Module1]\nKind=Global\nPath=A\nFile=a.txt\n[Module2]\nKind=Global\nPath=a\nFile=b.txt\n", "duplicate"},
        {"[Module1\n", "unclosed"},
        {"stray line\n", "key=value"},
        // Each of these loaded before, silently dropping or merging modules.
        {"", "Config.ini: the file is empty"},
        {"; nothing\n[Configuration]\nName=x\n", "Config.ini: it lists no modules"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module3]\nKind=Global\nPath=c\nFile=c.txt\n",
         "Config.ini:5: [Module3] follows a gap: there is no [Module2]"},
        {"[Module2]\nKind=Global\nPath=b\nFile=b.txt\n", "Config.ini:1: [Module2] follows a gap: there is no [Module1]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n\n[module1]\nFile=b.txt\n",
         "Config.ini:6: section [module1] appears again (first on line 1)"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module01]\n", "Config.ini:5: [Module01]: a module section"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module2]\nKind=Form\nPath=b\nFile=.\\a.txt\n",
         "Config.ini:5: [Module2]: names the same file as [Module1]"},
        {"Name=x\n[Module1]\n", "Config.ini:1: key=value before the first [section]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=./Config.ini\n", "Config.ini:1: [Module1]: names Config.ini itself"},
        {"[Module1]\nKind=Global\nPath=\xE4\xB8\xAD\nFile=a.txt\n", "Config.ini:3: the file is UTF-8 and has characters outside"},
    };
    for (const Case& c : cases) {
        // Clears the list of the case before; without this the null case could find a file left in
        // the folder. Removing a file that is not there is no error.
        fs::remove(dir / "Config.ini");
        if (c.ini) {
            ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(), c.ini));
        }
        tp::Configuration cfg;
        std::string err;
        EXPECT_FALSE(cfg.Open(dir.string(), &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // A refusal must leave no half-loaded list behind: neither the modules read before the bad
        // line nor an open state.
        EXPECT_TRUE(cfg.Modules().empty());
        EXPECT_FALSE(cfg.IsOpen());
    }
    tp::Configuration cfg;
    std::string err;
    // Here the folder itself does not exist, as opposed to a folder that lacks its Config.ini.
    EXPECT_FALSE(cfg.Open((dir / "missing").string(), &err));
    fs::remove_all(dir);
}

// File names in Config.ini are CP1251, as the Configurator writes them; the
// file system spells them in UTF-8. A file only found under the CP1251
// bytes is taken as it stands.
TEST(Configuration, Cp1251FileNamesOpenTheirUtf8Files)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgnames_" + std::to_string(getpid()));
    // Files left in the folder by an earlier run would show up in OtherFiles and spoil the check
    // that it is empty.
    fs::remove_all(dir);
    fs::create_directories(dir / "Формы");
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Формы" / "Товары.txt").string(), "a"));
    // This name is stored on disk as raw CP1251 bytes, which are not valid UTF-8, so only the
    // fallback to the bytes as written can find it.
    ASSERT_TRUE(tp::WriteFileBytes((dir / "\xCE\xF1\xEE\xE1\xFB\xE9.txt").string(), "b"));  // "Особый" in CP1251 bytes
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(),
                                   "[Module1]\nKind=Form\nPath=P\nFile=\xD4\xEE\xF0\xEC\xFB\\\xD2\xEE\xE2\xE0\xF0\xFB.txt\n"
                                   "[Module2]\nKind=Global\nPath=Q\nFile=\xCE\xF1\xEE\xE1\xFB\xE9.txt\n"
                                   "[Module3]\nKind=Global\nPath=R\nFile=\xCD\xEE\xE2\xFB\xE9.txt\n"));
    // Module 1 needs its name converted to UTF-8 and its backslash taken as a separator, module 2
    // needs the raw bytes, and module 3 has no file under either spelling.
    tp::Configuration cfg;
    std::string err;
    ASSERT_TRUE(cfg.Open(dir.string(), &err)) << err;
    std::string text;
    ASSERT_TRUE(tp::ReadFileBytes(cfg.FilePath(*cfg.FindById(1)), text)) << cfg.FilePath(*cfg.FindById(1));
    EXPECT_EQ(text, "a");
    ASSERT_TRUE(tp::ReadFileBytes(cfg.FilePath(*cfg.FindById(2)), text));
    EXPECT_EQ(text, "b");
    EXPECT_EQ(cfg.FilePath(*cfg.FindById(3)), (dir / "Новый.txt").string());  // not there yet: saving creates it so
    EXPECT_TRUE(cfg.OtherFiles().empty());  // the modules' files are named, whichever way they are spelt
    // The same file under its two spellings is one file.
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(),
                                   "[Module1]\nKind=Global\nPath=P\nFile=\xD4\xEE\xF0\xEC\xFB/\xD2\xEE\xE2\xE0\xF0\xFB.txt\n"
                                   "[Module2]\nKind=Global\nPath=Q\nFile=Формы/Товары.txt\n"));
    // The second list spells one path in CP1251 and the other in UTF-8, so comparing the strings
    // of Config.ini would miss the duplicate.
    EXPECT_FALSE(cfg.Open(dir.string(), &err));
    EXPECT_NE(err.find("names the same file"), std::string::npos) << err;
    // A list an editor saved in UTF-8 (with or without its mark) means the
    // same names and files.
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(),
                                       std::string(mark) + "[Module1]\nKind=Global\nPath=Модуль\nFile=Формы/Товары.txt\n"));
        ASSERT_TRUE(cfg.Open(dir.string(), &err)) << err;
        // Whatever the encoding of the list, names inside the program are CP1251, so the lookup
        // uses those bytes even for a UTF-8 file.
        ASSERT_TRUE(cfg.FindByName("\xCC\xEE\xE4\xF3\xEB\xFC"));  // Модуль
        ASSERT_TRUE(tp::ReadFileBytes(cfg.FilePath(*cfg.FindById(1)), text));
        EXPECT_EQ(text, "a");
    }
    fs::remove_all(dir);
}

// Saving keeps what the file is: its mode, the symlink that names it, the
// hard links that share it; a read-only file is left alone; a plain file is
// replaced whole, never seen half written.
TEST(WriteFile, KeepsModeLinksAndReadOnlyFiles)
{
    fs::path dir = fs::temp_directory_path() / ("tp_write_" + std::to_string(getpid()));
    auto read = [](const fs::path& p) {
        std::string s;
        tp::ReadFileBytes(p.string(), s);
        return s;
    };
    // stat follows symlinks, so this gives the mode of the file behind a link. The mask drops the
    // file type and keeps the permission bits; -1 marks a missing file and equals no real mode.
    auto mode = [](const fs::path& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
    };
    struct Case {
        const char* name;
        std::function<void()> make;  // makes dir/"m.txt" (the name saved to) holding "old"
        tp::WriteError result;
        std::function<void()> check;
    };
    // The lambdas hold references to dir, read and mode and run only in the loop below, so those
    // must outlive the table.
    const Case cases[] = {
        {"mode 600 stays",
         [&] { tp::WriteFileBytes((dir / "m.txt").string(), "old"); fs::permissions(dir / "m.txt", fs::perms(0600)); },
         tp::WriteError::None, [&] { EXPECT_EQ(mode(dir / "m.txt"), 0600); }},
        {"mode 640 stays under any umask",
         [&] { tp::WriteFileBytes((dir / "m.txt").string(), "old"); fs::permissions(dir / "m.txt", fs::perms(0640)); },
         tp::WriteError::None, [&] { EXPECT_EQ(mode(dir / "m.txt"), 0640); }},
        {"a symlink is written through",
         [&] {
             // The link's target is relative and so resolves against the folder of the link, not
             // the current directory of the test.
             fs::create_directories(dir / "real");
             tp::WriteFileBytes((dir / "real/t.txt").string(), "old");
             fs::create_symlink("real/t.txt", dir / "m.txt");
         },
         tp::WriteError::None,
         [&] {
             EXPECT_TRUE(fs::is_symlink(dir / "m.txt"));
             // Comparing the link's own text shows that it was neither replaced by a file nor
             // rewritten with an absolute path.
             EXPECT_EQ(fs::read_symlink(dir / "m.txt"), fs::path("real/t.txt"));
             EXPECT_EQ(read(dir / "real/t.txt"), "new text");
         }},
        {"a chain of symlinks, the last one dangling, creates its file",
         [&] {
             // m.txt leads to link2 and that to made.txt, which does not exist. The save has to
             // follow both links and create the file at the end, leaving the links in place.
             fs::create_symlink("link2", dir / "m.txt");
             fs::create_symlink("made.txt", dir / "link2");
         },
         tp::WriteError::None,
         [&] {
             EXPECT_TRUE(fs::is_symlink(dir / "m.txt"));
             EXPECT_TRUE(fs::is_symlink(dir / "link2"));
             EXPECT_EQ(read(dir / "made.txt"), "new text");
         }},
        {"a hard link keeps seeing the file",
         [&] {
             // The old text has 15 bytes and the new one 8, so a write in place that forgot to
             // shorten the file would leave a visible tail.
             tp::WriteFileBytes((dir / "m.txt").string(), "old old old old");
             fs::create_hard_link(dir / "m.txt", dir / "other.txt");
         },
         tp::WriteError::None,
         [&] {
             // Both names must still lead to one file. Putting a new file in place of m.txt would
             // leave other.txt with the old text, so a file with several links has to be written
             // where it is.
             EXPECT_TRUE(fs::equivalent(dir / "m.txt", dir / "other.txt"));
             EXPECT_EQ(read(dir / "other.txt"), "new text");  // the longer old text is cut
         }},
        {"a read-only file is refused",
         [&] { tp::WriteFileBytes((dir / "m.txt").string(), "old"); fs::permissions(dir / "m.txt", fs::perms(0444)); },
         tp::WriteError::ReadOnly,
         [&] {
             EXPECT_EQ(read(dir / "m.txt"), "old");
             EXPECT_EQ(mode(dir / "m.txt"), 0444);
         }},
        {"a read-only file behind a symlink is refused",
         [&] {
             // The read-only mode belongs to the target, so a check that looks only at the link
             // would miss it.
             tp::WriteFileBytes((dir / "t.txt").string(), "old");
             fs::permissions(dir / "t.txt", fs::perms(0444));
             fs::create_symlink("t.txt", dir / "m.txt");
         },
         tp::WriteError::ReadOnly, [&] { EXPECT_EQ(read(dir / "t.txt"), "old"); }},
        {"a folder is no file", [&] { fs::create_directories(dir / "m.txt"); }, tp::WriteError::NotAFile,
         [&] { EXPECT_TRUE(fs::is_directory(dir / "m.txt")); }},
        {"a missing folder fails", [&] { fs::remove_all(dir); }, tp::WriteError::Failed, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. Files of mode 0444 can still be removed, because
        // deletion depends on the rights of the folder, not of the file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        std::string err;
        EXPECT_EQ(tp::WriteFile((dir / "m.txt").string(), "new text", &err), c.result) << err;
        if (c.result == tp::WriteError::None) {
            // Reading through m.txt follows any links, so this one check serves plain, linked and
            // newly created files alike.
            EXPECT_EQ(read(dir / "m.txt"), "new text");
        } else {
            EXPECT_FALSE(err.empty());
        }
        c.check();
        // The last case removes the folder itself; with an error code the iterator then starts at
        // its end and the loop does nothing, where the plain form would throw.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << e.path();  // no temporary left
    }
    // A reader that has the old file open reads it whole: the new text took
    // its place at once.
    fs::remove_all(dir);
    // The last case of the table left no folder behind.
    fs::create_directories(dir);
    std::string old(100000, 'o');
    ASSERT_TRUE(tp::WriteFileBytes((dir / "m.txt").string(), old));
    // Opened before the save and read only after it, this handle stays with the old file if a new
    // one takes over the name. Had the save cut and rewritten the file in place, the reader would
    // see "new" instead.
    FILE* reader = fopen((dir / "m.txt").c_str(), "rb");
    ASSERT_TRUE(reader);
    ASSERT_EQ(tp::WriteFile((dir / "m.txt").string(), "new"), tp::WriteError::None);
    // The buffer is twice the size of the old text, so surplus bytes would show too; the resize
    // keeps just what fread returned.
    std::string seen(200000, '\0');
    seen.resize(fread(&seen[0], 1, seen.size(), reader));
    fclose(reader);
    EXPECT_EQ(seen, old);
    EXPECT_EQ(read(dir / "m.txt"), "new");
    fs::remove_all(dir);
}
