// GetDocumentModuleName on the stand-in Configurator's real documents.
#include <gtest/gtest.h>

#include <Frame.h>
#include <Seven.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <filesystem>
#include <unistd.h>

// Opens documents in one application shared by the whole suite and compares the name
// ProbeModuleName gives for each with the expected string. The suite setup copies the samples into
// a temporary directory, starts the application on that copy and then calls ProbeTakeMetaData
// once, before a test asks for a name.
CString ProbeModuleName(CDocument* pDoc);
void ProbeTakeMetaData();

namespace fs = std::filesystem;

namespace {

std::string Cp1251(const char* pszUtf8)
{
    return tp::ToCp1251(QString::fromUtf8(pszUtf8)).toStdString();
}

class ModuleNameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tp::EnsureApplication();
        s_root = fs::temp_directory_path() / ("tintpad_names_" + std::to_string(getpid()));
        // fs::copy without an overwrite option fails on files that already exist, so leftovers of
        // a run with the same process id go first.
        fs::remove_all(s_root);
        fs::create_directories(s_root);
        fs::copy(TP_SAMPLES_DIR, s_root / "config", fs::copy_options::recursive);
        s_app = new CAppFrame;
        s_app->SetStartupOptions((s_root / "config").c_str(), nullptr, (s_root / "base").c_str());
        ASSERT_TRUE(s_app->InitInstance()) << (LPCSTR)s_app->GetStartupError();
        ProbeTakeMetaData();
    }
    static void TearDownTestSuite()
    {
        s_app->ExitInstance();
        delete s_app;
        fs::remove_all(s_root);
    }

    // The text document shown after opening a module by name or a file by path.
    CTextDocument* Open(const std::string& nameOrPath)
    {
        CString err;
        CFrameWnd* frame = s_app->OpenModule(nameOrPath.c_str(), err);
        // ASSERT macros need a function returning void, so a failed open is only recorded here and
        // the tests check the returned pointer themselves.
        EXPECT_NE(frame, nullptr) << (LPCSTR)err;
        tp::ProcessPendingMessages();
        return s_app->GetActiveTextDocument();
    }

    static fs::path s_root;
    static CAppFrame* s_app;
};

fs::path ModuleNameTest::s_root;
CAppFrame* ModuleNameTest::s_app = nullptr;

TEST_F(ModuleNameTest, ModulesOfTheConfigurationGetTheirFullNames)
{
    for (const char* pszName : {"Глобальный модуль", "Справочник.Контрагенты.Форма.Модуль"}) {
        const std::string name = Cp1251(pszName);
        CTextDocument* doc = Open(name);
        ASSERT_NE(doc, nullptr) << pszName;
        EXPECT_STREQ((LPCSTR)ProbeModuleName(doc), name.c_str()) << pszName;
    }
}

TEST_F(ModuleNameTest, OtherDocumentsGetTheirPathNameAndNullGetsNothing)
{
    CTextDocument* doc = Open((s_root / "config" / "Scripts" / "Export.vbs").string());
    ASSERT_NE(doc, nullptr);
    CString strPath;
    // A result below 1 is the precondition of this case: the document has no configuration ID, so
    // its path name is expected instead.
    ASSERT_LT(CConfigCont::DocumentToID(doc, strPath), 1);
    // Without this check two empty strings would compare equal below.
    EXPECT_FALSE(doc->GetPathName().IsEmpty());
    EXPECT_STREQ((LPCSTR)ProbeModuleName(doc), (LPCSTR)doc->GetPathName());
    EXPECT_STREQ((LPCSTR)ProbeModuleName(nullptr), "");
}

}  // namespace
