// What the app tests read from a dump the script wrote: the host's and the
// control's copies of the open text, and whether they are the same.
#ifndef TINTPAD_TESTS_E2E_APPDUMP_H
#define TINTPAD_TESTS_E2E_APPDUMP_H

#include "../AppProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string>

namespace tp_test {

// Where a script's n-th dump goes: ROOT/dN.json.
inline std::string DumpPath(const fs::path& root, int n)
{
    return (root / ("d" + std::to_string(n) + ".json")).string();
}

inline QJsonObject Dump(const std::string& p)
{
    std::string bytes = ReadAll(p);
    return QJsonDocument::fromJson(QByteArray(bytes.data(), (int)bytes.size())).object();
}

inline QString HostText(const QJsonObject& d)
{
    return d["host"].toObject()["text"].toString();
}

// The host's text and selection are the control's.
inline ::testing::AssertionResult Same(const QJsonObject& d)
{
    QJsonObject host = d["host"].toObject(), control = d["control"].toObject();
    if (control.isEmpty())
        return ::testing::AssertionFailure() << "no control in the dump";
    if (host["text"].toString() != control["text"].toString())
        return ::testing::AssertionFailure() << "the texts differ";
    if (host["editorSelection"].toArray() != control["selection"].toArray())
        return ::testing::AssertionFailure() << "the selections differ";
    return ::testing::AssertionSuccess();
}

// The same, each difference its own failure, named by what.
inline void ExpectSame(const QJsonObject& d, const char* what)
{
    QJsonObject host = d["host"].toObject(), control = d["control"].toObject();
    ASSERT_FALSE(control.isEmpty()) << what << ": no Scintilla control in the dump";
    EXPECT_EQ(host["text"].toString(), control["text"].toString()) << what;
    EXPECT_EQ(host["editorSelection"].toArray(), control["selection"].toArray()) << what;
}

// A selection as a dump writes it: [[line, col], [line, col]].
inline QJsonArray Sel(int l1, int c1, int l2, int c2)
{
    return QJsonArray{QJsonArray{l1, c1}, QJsonArray{l2, c2}};
}

}  // namespace tp_test

#endif
