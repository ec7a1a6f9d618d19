// tintpad-configurator run as a separate program, as a person runs it: on a
// copy of the sample configuration, with the real Tintpad.dll in its
// plug-ins folder, offscreen, driven by a script. The test target defines
// TP_APP_FILE, TP_PLUGIN_FILE and TP_SAMPLES_DIR.
#ifndef TINTPAD_TESTS_APPPROCESS_H
#define TINTPAD_TESTS_APPPROCESS_H

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tp_test {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

struct AppRun {
    int exitCode = -1;  // -1: crashed or did not finish
    std::string err;    // what it printed on stderr
};

// m_root holds config/ (the samples), plugins/ (Tintpad.dll) and, once the
// app ran, base/ (the installation folder with Config/Tintpad.ini).
class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.path().toStdString();
        fs::copy(TP_SAMPLES_DIR, m_root / "config", fs::copy_options::recursive);
        fs::create_directories(m_root / "plugins");
        fs::copy_file(TP_PLUGIN_FILE, m_root / "plugins" / "Tintpad.dll");
    }

    AppRun RunScript(const std::string& scriptUtf8)
    {
        WriteAll(m_root / "script", scriptUtf8);
        QProcess p;
        p.setProgram(TP_APP_FILE);
        p.setArguments({"--offscreen", "--plugins", QString::fromStdString((m_root / "plugins").string()),
                        "--base", QString::fromStdString((m_root / "base").string()),
                        "--script", QString::fromStdString((m_root / "script").string()),
                        QString::fromStdString((m_root / "config").string())});
        p.start();
        AppRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError().toStdString();
        return r;
    }

    QTemporaryDir m_tmp;
    fs::path m_root;
};

}  // namespace tp_test

#endif
