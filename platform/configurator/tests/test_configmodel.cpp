#include "tp/configmodel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(Configuration, SampleConfigurationMapsFilesToModules)
{
    tp::Configuration cfg;
    std::string err;
    ASSERT_TRUE(cfg.Open(TP_SAMPLES_DIR, &err)) << err;
    ASSERT_EQ(cfg.Modules().size(), 4u);
    const tp::ModuleInfo* global = cfg.FindByName("\xE3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xCC\xCE\xC4\xD3\xCB\xDC");  // any case
    ASSERT_TRUE(global);
    EXPECT_EQ(global->id, 1);
    EXPECT_EQ(global->kind, tp::ModuleKind::Global);
    const tp::ModuleInfo* form = cfg.FindById(2);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind, tp::ModuleKind::Form);
    EXPECT_EQ(form->fullName, form->path + ".\xCC\xEE\xE4\xF3\xEB\xFC");
    EXPECT_EQ(cfg.FindByName(form->fullName), form);
    EXPECT_TRUE(fs::exists(cfg.FilePath(*form)));
    EXPECT_EQ(cfg.FindById(0), nullptr);
    EXPECT_EQ(cfg.FindById(5), nullptr);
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
    };
    for (const Case& c : cases) {
        fs::remove(dir / "Config.ini");
        if (c.ini) {
            ASSERT_TRUE(tp::WriteFileBytes((dir / "Config.ini").string(), c.ini));
        }
        tp::Configuration cfg;
        std::string err;
        EXPECT_FALSE(cfg.Open(dir.string(), &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_TRUE(cfg.Modules().empty());
        EXPECT_FALSE(cfg.IsOpen());
    }
    tp::Configuration cfg;
    std::string err;
    EXPECT_FALSE(cfg.Open((dir / "missing").string(), &err));
    fs::remove_all(dir);
}
