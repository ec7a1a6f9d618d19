#include "tp/configmodel.h"

#include <tp/cp1251.h>
#include <tp/syserror.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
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

namespace {

// The reason a refused folder or list gives, in UTF-8 ("" when it opened).
std::string Refusal(const fs::path& dir, tp::Configuration& cfg)
{
    std::string err;
    if (cfg.Open(dir.string(), &err)) return std::string();
    EXPECT_TRUE(cfg.Modules().empty());
    EXPECT_FALSE(cfg.IsOpen());
    return tp::Cp1251ToUtf8(err);
}

std::string Replaced(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
}

// A list and what opening it says: the line at fault and why, or, for a
// list that opens, the file its module 1 is read from.
struct ListCase {
    const char* ini;
    const char* refusal;  // nullptr: it opens
    const char* file = nullptr;
};

// A folder with the things a File= may name: a plain file, a folder, a
// pipe, links that stay inside, that loop and that lead out ({out}).
void MakeModuleFiles(const fs::path& dir, const fs::path& out)
{
    fs::create_directories(dir / "Forms");
    fs::create_directories(out);
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Global.txt").string(), "g"));
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Forms/a.txt").string(), "a"));
    ASSERT_TRUE(tp::WriteFileBytes((out / "x.txt").string(), "x"));
    ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    fs::create_symlink("loop.txt", dir / "loop.txt");
    fs::create_symlink("loopdir", dir / "loopdir");
    fs::create_symlink("Forms/a.txt", dir / "in.txt");
    fs::create_symlink(out / "x.txt", dir / "out.txt");
    fs::create_symlink(out / "none.txt", dir / "gone.txt");
    fs::create_symlink(out, dir / "ext");
}

void CheckLists(const fs::path& dir, const fs::path& out, const std::vector<ListCase>& cases)
{
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.ini);
        ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(), c.ini));
        tp::Configuration cfg;
        std::string refusal = Refusal(dir, cfg);
        if (!c.refusal) {
            ASSERT_EQ(refusal, "");
            if (c.file) {
                EXPECT_EQ(cfg.FilePath(*cfg.FindById(1)), (dir / c.file).string());
            }
            continue;
        }
        EXPECT_NE(refusal.find(Replaced(c.refusal, "{out}", out.string())), std::string::npos) << refusal;
    }
}

}  // namespace

TEST(Configuration, BadListsAreRefusedWithTheirLine)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfg_" + std::to_string(getpid()));
    fs::path out = fs::temp_directory_path() / ("tp_cfg_out_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::remove_all(out);
    MakeModuleFiles(dir, out);
    CheckLists(dir, out, {
        {"[Module1]\nKind=Report\nPath=a\nFile=a.txt\n", "Config.ini:1: [Module1]: неизвестный вид модуля Kind=Report"},
        {"[Module1]\nKind=Global\nFile=a.txt\n", "Config.ini:1: [Module1]: нет ключа Path"},
        {"[Module1]\nKind=Global\nPath=a\n", "Config.ini:1: [Module1]: нет ключа File"},
        {"[Module1]\nKind=Global\nPath=A\nFile=a.txt\n[Module2]\nKind=Global\nPath=a\nFile=b.txt\n",
         "Config.ini:5: [Module2]: имя модуля a уже есть у [Module1]"},
        {"[Module1\n", "Config.ini:1: в имени секции нет закрывающей скобки"},
        {"stray line\n", "Config.ini:1: ожидается строка вида ключ=значение"},
        {"", "Config.ini: файл пуст"},
        {"; nothing\n[Configuration]\nName=x\n", "Config.ini: в нём нет ни одного модуля"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module3]\nKind=Global\nPath=c\nFile=c.txt\n",
         "Config.ini:5: [Module3] идёт после пропуска: нет [Module2]"},
        {"[Module2]\nKind=Global\nPath=b\nFile=b.txt\n", "Config.ini:1: [Module2] идёт после пропуска: нет [Module1]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n\n[module1]\nFile=b.txt\n",
         "Config.ini:6: секция [module1] встречается второй раз (впервые в строке 1)"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module01]\n", "Config.ini:5: [Module01]: секция модуля называется Module"},
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\n[Module2]\nKind=Form\nPath=b\nFile=.\\a.txt\n",
         "Config.ini:8: [Module2]: File=.\\a.txt: тот же файл, что у [Module1]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=in.txt\n[Module2]\nKind=Form\nPath=b\nFile=Forms/a.txt\n",
         "Config.ini:8: [Module2]: File=Forms/a.txt: тот же файл, что у [Module1]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=ext/new.txt\n", "Config.ini:4: [Module1]: File=ext/new.txt: путь ведёт вне папки"},
        {"Name=x\n[Module1]\n", "Config.ini:1: ключ=значение стоит до первой [секции]"},
        {"[Module1]\nKind=Global\nPath=a\nFile=./Config.ini\n", "Config.ini:4: [Module1]: File=./Config.ini: это сам Config.ini"},
        {"[Module1]\nKind=Global\nPath=\xE4\xB8\xAD\nFile=a.txt\n", "Config.ini:3: файл в кодировке UTF-8, и в нём есть символы"},
        // A key the model reads, twice in its section: one value would be lost.
        {"[Module1]\nKind=Global\nPath=a\nFile=a.txt\nFile=b.txt\n", "Config.ini:5: [Module1]: ключ File задан второй раз (впервые в строке 4)"},
        {"[Module1]\nkind=Global\nPath=a\nKIND=Form\nFile=a.txt\n", "Config.ini:4: [Module1]: ключ KIND задан второй раз (впервые в строке 2)"},
        {"[Configuration]\nName=a\nName=b\n[Module1]\nKind=Global\nPath=a\nFile=a.txt\n", "Config.ini:3: [Configuration]: ключ Name задан второй раз"},
        // File names that cannot be a module's file: each is refused with its line.
        {"[Module1]\nKind=Global\nPath=a\nFile=../outside.txt\n", "Config.ini:4: [Module1]: File=../outside.txt: файл вне папки конфигурации"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Forms/../../x.txt\n", "Config.ini:4: [Module1]: File=Forms/../../x.txt: файл вне папки"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Forms\n", "Config.ini:4: [Module1]: File=Forms: это папка, а не файл"},
        {"[Module1]\nKind=Global\nPath=a\nFile=.\n", "Config.ini:4: [Module1]: File=.: это не имя файла"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Forms/..\n", "Config.ini:4: [Module1]: File=Forms/..: это не имя файла"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Global.txt/\n", "Config.ini:4: [Module1]: File=Global.txt/: путь кончается косой чертой"},
        {"[Module1]\nKind=Global\nPath=a\nFile=\"Global.txt\"\n", "Config.ini:4: [Module1]: File=\"Global.txt\": имя файла в кавычках"},
        {"[Module1]\nKind=Global\nPath=a\nFile=C:\\cfg\\Global.txt\n", "Config.ini:4: [Module1]: File=C:\\cfg\\Global.txt: путь с именем диска"},
        {"[Module1]\nKind=Global\nPath=a\nFile=/etc/hostname\n", "Config.ini:4: [Module1]: File=/etc/hostname: полный путь"},
        {"[Module1]\nKind=Global\nPath=a\nFile=pipe.txt\n", "Config.ini:4: [Module1]: File=pipe.txt: это не обычный файл"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Global.txt/a.txt\n", "Config.ini:4: [Module1]: File=Global.txt/a.txt: не удалось открыть файл: часть пути не папка"},
        {"[Module1]\nKind=Global\nPath=a\nFile=loop.txt\n",
         "Config.ini:4: [Module1]: File=loop.txt: ссылка не ведёт к файлу: символические ссылки образуют петлю"},
        {"[Module1]\nKind=Global\nPath=a\nFile=loopdir/a.txt\n",
         "Config.ini:4: [Module1]: File=loopdir/a.txt: не удалось открыть файл: символические ссылки образуют петлю"},
        // A link that leads out of the folder: saving would write there.
        {"[Module1]\nKind=Global\nPath=a\nFile=out.txt\n", "Config.ini:4: [Module1]: File=out.txt: это ссылка на {out}/x.txt, вне папки конфигурации"},
        {"[Module1]\nKind=Global\nPath=a\nFile=gone.txt\n", "Config.ini:4: [Module1]: File=gone.txt: это ссылка на {out}/none.txt, вне папки"},
        {"[Module1]\nKind=Global\nPath=a\nFile=ext/x.txt\n", "Config.ini:4: [Module1]: File=ext/x.txt: путь ведёт вне папки конфигурации, в {out}/x.txt"},
        // Lists and names that open.
        {"[Module1]\nKind=Global\nPath=a\nFile=Global..txt\n", nullptr, "Global..txt"},
        {"[Module1]\nKind=Global\nPath=a\nFile=Forms/../Global.txt\n", nullptr, "Global.txt"},
        {"[Module1]\nKind=Global\nPath=a\nFile=.\\Forms\\.\\\\a.txt\n", nullptr, "Forms/a.txt"},
        {"[Module1]\nKind=Global\nPath=a\nFile=in.txt\n", nullptr, "in.txt"},
        {"[Module1]\nKind=Global\nPath=a\nFile=New/b.txt\n", nullptr, "New/b.txt"},
        {"[Module1]\rKind=Global\rPath=a\rFile=Global.txt\r[Module2]\rKind=Form\rPath=b\rFile=Forms/a.txt\r", nullptr, "Global.txt"},
        {"[Module1]\r\nKind=Global\nPath=a\rFile=Global.txt", nullptr, "Global.txt"},
        // Lines are counted at CR, LF and CR LF alike.
        {"[Module1]\rKind=Global\r\nPath=a\nFile=Forms\r", "Config.ini:4: [Module1]: File=Forms: это папка"},
    });
    fs::remove_all(dir);
    fs::remove_all(out);
}

// The folder and its Config.ini as something else than a folder and a
// plain file: a clear refusal naming it, never a wait on a pipe.
TEST(Configuration, AConfigIniThatIsNoPlainFileIsRefused)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgini_" + std::to_string(getpid()));
    const std::string ini = (dir / "Config.ini").string();
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string refusal;
    };
    const Case cases[] = {
        {"missing", [] {}, "нет файла Config.ini в папке " + dir.string()},
        {"a folder", [&] { fs::create_directories(ini); }, ini + ": это папка, а не файл"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0); }, ini + ": это не обычный файл"},
        {"a link loop", [&] { fs::create_symlink("Config.ini", ini); },
         ini + ": не удалось открыть файл: символические ссылки образуют петлю"},
        {"unreadable",
         [&] {
             ASSERT_TRUE(tp::WriteFileBytes(ini, "[Module1]\n"));
             fs::permissions(ini, fs::perms::none);
         },
         geteuid() == 0 ? std::string() : ini + ": не удалось открыть файл: нет прав доступа"},
        {"no folder", [&] { fs::remove_all(dir); }, "не папка конфигурации: " + dir.string() + " (нет такого файла или папки)"},
        {"a file for a folder",
         [&] {
             fs::remove_all(dir);
             ASSERT_TRUE(tp::WriteFileBytes(dir.string(), "x"));
         },
         "не папка конфигурации: " + dir.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        if (c.refusal.empty()) continue;  // root reads any file
        tp::Configuration cfg;
        std::string refusal = Refusal(dir, cfg);
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
    fs::remove_all(dir);
}

// File names in Config.ini are CP1251, as the Configurator writes them; the
// file system spells them in UTF-8. A file only found under the CP1251
// bytes is taken as it stands.
TEST(Configuration, Cp1251FileNamesOpenTheirUtf8Files)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgnames_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Формы");
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Формы" / "Товары.txt").string(), "a"));
    ASSERT_TRUE(tp::WriteFileBytes((dir / "\xCE\xF1\xEE\xE1\xFB\xE9.txt").string(), "b"));  // "Особый" in CP1251 bytes
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(),
                                   "[Module1]\nKind=Form\nPath=P\nFile=\xD4\xEE\xF0\xEC\xFB\\\xD2\xEE\xE2\xE0\xF0\xFB.txt\n"
                                   "[Module2]\nKind=Global\nPath=Q\nFile=\xCE\xF1\xEE\xE1\xFB\xE9.txt\n"
                                   "[Module3]\nKind=Global\nPath=R\nFile=\xCD\xEE\xE2\xFB\xE9.txt\n"));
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
    EXPECT_FALSE(cfg.Open(dir.string(), &err));
    EXPECT_NE(tp::Cp1251ToUtf8(err).find("тот же файл, что у [Module1]"), std::string::npos) << err;
    // A list an editor saved in UTF-8 (with or without its mark) means the
    // same names and files.
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(),
                                       std::string(mark) + "[Module1]\nKind=Global\nPath=Модуль\nFile=Формы/Товары.txt\n"));
        ASSERT_TRUE(cfg.Open(dir.string(), &err)) << err;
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

// Links that loop or lead nowhere, under the folder, stay out of its list
// of other files; they neither stop the listing nor end the program.
TEST(Configuration, TheListOfOtherFilesSkipsLinksThatLoop)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgloops_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(TP_SAMPLES_DIR, dir, fs::copy_options::recursive);
    fs::create_symlink("loop.vbs", dir / "Scripts/loop.vbs");
    fs::create_symlink("b.vbs", dir / "Scripts/a.vbs");
    fs::create_symlink("a.vbs", dir / "Scripts/b.vbs");
    fs::create_symlink("loopdir", dir / "loopdir");
    fs::create_symlink("nowhere.vbs", dir / "Scripts/gone.vbs");
    fs::create_symlink("Export.vbs", dir / "Scripts/alias.vbs");
    ASSERT_EQ(mkfifo((dir / "Scripts/pipe.vbs").c_str(), 0644), 0);
    fs::create_directories(dir / "Locked");
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Locked/hidden.vbs").string(), "x"));
    fs::permissions(dir / "Locked", fs::perms::none);
    tp::Configuration cfg;
    std::string err;
    ASSERT_TRUE(cfg.Open(dir.string(), &err)) << err;
    std::vector<std::string> expected{"Scripts/Export.vbs", "Scripts/alias.vbs", "Scripts/report.js"};
    if (geteuid() == 0) expected.insert(expected.begin(), "Locked/hidden.vbs");  // root reads any folder
    EXPECT_EQ(cfg.OtherFiles(), expected);
    fs::permissions(dir / "Locked", fs::perms::owner_all);
    fs::remove_all(dir);
}

namespace {

// The id of a process that has ended.
pid_t DeadPid()
{
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Runs write() in a child that the system kills once it has written 100
// bytes of a file, as a save is killed halfway; returns the child's id.
pid_t KilledWhileWriting(const std::function<void()>& write)
{
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
        write();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    return pid;
}

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// A save killed before it renamed its temporary leaves ".NAME.PID.N.tmp~"
// beside the file. The next open of the configuration, or the next save in
// that folder, removes such files of processes that are gone, and nothing
// else: not a live process's, not a held one, not a name of another form.
TEST(WriteFile, TemporariesOfKilledSavesAreRemovedByTheNextOpenOrSave)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgstale_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Forms");
    const std::string module = (dir / "Forms/m.txt").string();
    ASSERT_TRUE(tp::WriteFileBytes(module, "old"));
    ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(), "[Module1]\nKind=Form\nPath=a\nFile=Forms/m.txt\n"));
    const std::string dead = std::to_string(DeadPid());
    const std::string killed = std::to_string(KilledWhileWriting([&] { tp::WriteFile(module, std::string(10000, 'n')); }));
    std::string left;
    for (const std::string& name : Names(dir / "Forms"))
        if (name.rfind(".m.txt." + killed + ".", 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".tmp~") left = name;
    ASSERT_FALSE(left.empty()) << "the killed save left no temporary";
    EXPECT_EQ(fs::file_size(dir / "Forms" / left), 100u);
    EXPECT_EQ(Names(dir / "Forms").size(), 2u);
    std::string text;
    ASSERT_TRUE(tp::ReadFileBytes(module, text));
    EXPECT_EQ(text, "old");

    const std::string live = std::to_string(getppid()), self = std::to_string(getpid());
    const std::vector<std::string> stale = {".m.txt." + dead + ".3.tmp~", ".a.b." + dead + ".12.tmp~"};
    const std::vector<std::string> kept = {
        ".m.txt." + live + ".1.tmp~", ".m.txt." + self + ".9.tmp~", ".m.txt." + dead + ".tmp~",
        "m.txt." + dead + ".1.tmp~", ".m.txt.0" + dead + ".1.tmp~", ".." + dead + ".1.tmp~",
        ".m.txt." + dead + ".1.tmp", ".m.txt." + dead + ".x.tmp~", "notes.tmp~",
    };
    auto leave = [&](const fs::path& folder) {
        for (const auto& names : {stale, kept})
            for (const std::string& name : names) ASSERT_TRUE(tp::WriteFileBytes((folder / name).string(), "t"));
        ASSERT_TRUE(tp::WriteFileBytes((folder / "target").string(), "t"));
        fs::create_symlink("target", folder / (".l." + dead + ".1.tmp~"));
        fs::create_directories(folder / (".d." + dead + ".1.tmp~"));
    };
    leave(dir);
    leave(dir / "Forms");
    // One a process holds: a writer this system does not see.
    const fs::path heldName = dir / (".h.txt." + dead + ".2.tmp~");
    ASSERT_TRUE(tp::WriteFileBytes(heldName.string(), "t"));
    int held = open(heldName.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    auto check = [&](const fs::path& folder, bool removed) {
        std::set<std::string> names = Names(folder);
        EXPECT_EQ(names.count(left), removed ? 0u : folder == dir / "Forms" ? 1u : 0u);
        for (const std::string& name : stale) EXPECT_EQ(names.count(name), removed ? 0u : 1u) << folder << " " << name;
        for (const std::string& name : kept) EXPECT_EQ(names.count(name), 1u) << folder << " " << name;
        EXPECT_TRUE(fs::is_symlink(folder / (".l." + dead + ".1.tmp~")));
        EXPECT_TRUE(fs::is_directory(folder / (".d." + dead + ".1.tmp~")));
        EXPECT_TRUE(fs::exists(folder / "target"));
    };
    tp::Configuration cfg;
    std::string err;
    ASSERT_TRUE(cfg.Open(dir.string(), &err)) << err;
    check(dir, true);
    check(dir / "Forms", true);
    EXPECT_TRUE(fs::exists(heldName));
    close(held);
    // A save cleans its own folder.
    for (const std::string& name : stale) ASSERT_TRUE(tp::WriteFileBytes((dir / "Forms" / name).string(), "t"));
    ASSERT_EQ(tp::WriteFile(module, "new"), tp::WriteError::None);
    check(dir / "Forms", true);
    ASSERT_TRUE(tp::ReadFileBytes(module, text));
    EXPECT_EQ(text, "new");
    fs::remove_all(dir);
}

// A write the system refuses halfway (here the file size limit, as a full
// disk would) says why in Russian with the system's text, and leaves the
// file and its folder as they were.
TEST(WriteFile, AFailedWriteSaysWhyAndLeavesTheFileWhole)
{
    fs::path dir = fs::temp_directory_path() / ("tp_cfgfull_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "m.txt").string();
    ASSERT_TRUE(tp::WriteFileBytes(file, "old"));
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        std::string err;
        const bool failed = tp::WriteFile(file, std::string(10000, 'n'), &err) == tp::WriteError::Failed;
        _exit(failed && tp::Cp1251ToUtf8(err) == "не удалось записать файл: " + tp::SystemErrorText(EFBIG) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text;
    ASSERT_TRUE(tp::ReadFileBytes(file, text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(Names(dir), std::set<std::string>{"m.txt"});
    fs::remove_all(dir);
}
