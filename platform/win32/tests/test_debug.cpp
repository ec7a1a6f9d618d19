// The debug channel: TP_DEBUG makes bad calls and what the platform leaves
// out report on stderr; without it they stay quiet. The channels are read
// once per process, so each setting runs the calls in a child process (this
// program again, with the disabled test below).
#include <windows.h>

#include "tp/debug.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>
#include <vector>

namespace {

TEST(DebugChannel, ValuesNameChannels) {
    struct Case {
        const char* value;
        unsigned channels;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"1", tp::kDebugAll},
        {"all", tp::kDebugAll},
        {"fixme", tp::kDebugFixme},
        {"warn", tp::kDebugWarn},
        {"fixme,warn", tp::kDebugAll},
        {" warn  fixme ", tp::kDebugAll},
        {"warn,unknown", tp::kDebugWarn},
        {"warning", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tp::DebugChannelsOf(c.value), c.channels) << (c.value ? c.value : "(null)");
}

/* Bad calls and unsupported arguments; each answers what it answered
 * before the channel existed. Run by ReportsOnlyWhatTheVariableNames. */
TEST(DebugChannel, DISABLED_BadCalls) {
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(0x1234), LOGPIXELSX), 0);
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x4321), WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyMenu(reinterpret_cast<HMENU>(0x4321)));
    LOGBRUSH pattern{BS_PATTERN, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&pattern), nullptr);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    WCHAR out[8];
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, out, 8), 0);
}

const char* const kWarnLines[] = {
    "tp:warn:DeleteObject: ", "tp:warn:GetDeviceCaps: ", "tp:warn:SendMessageA: ", "tp:warn:DestroyMenu: "};
const char* const kFixmeLines[] = {
    "tp:fixme:CreateBrushIndirect: ", "tp:fixme:GetSystemMetrics: ", "tp:fixme:MultiByteToWideChar: "};

/* The report lines ("tp:...") of the bad calls run with TP_DEBUG = value
 * (null: unset). */
std::vector<std::string> ReportsWith(const char* value) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TP_DEBUG");
    if (value) env.insert("TP_DEBUG", value);
    child.setProcessEnvironment(env);
    child.start(QFile::symLinkTarget("/proc/self/exe"),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DebugChannel.DISABLED_BadCalls"});
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& l : child.readAllStandardError().split('\n'))
        if (l.startsWith("tp:")) lines.push_back(l.toStdString());
    return lines;
}

bool Has(const std::vector<std::string>& lines, const char* prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0 && l.size() > std::string(prefix).size()) return true;
    return false;
}

TEST(DebugChannel, ReportsOnlyWhatTheVariableNames) {
    struct Case {
        const char* value;
        bool warn, fixme;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"0", false, false}, {"1", true, true}, {"warn", true, false}, {"fixme", false, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = ReportsWith(c.value);
        const std::string what = c.value ? c.value : "(unset)";
        for (const char* p : kWarnLines) EXPECT_EQ(Has(lines, p), c.warn) << what << ": " << p;
        for (const char* p : kFixmeLines) EXPECT_EQ(Has(lines, p), c.fixme) << what << ": " << p;
        if (!c.warn && !c.fixme) {
            EXPECT_TRUE(lines.empty()) << what << ": " << lines.front();
        }
    }
}

}  // namespace
