// The Find, Replace and Go to line dialogs in tintpad-configurator run as a
// program with the plug-in loaded, driven by a script as a person drives
// them: each dump shows the host's text and selection and the control's,
// which must be the same.
#include "AppDump.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using App = tp_test::AppProcessTest;
using tp_test::Dump;
using tp_test::DumpPath;
using tp_test::ExpectSame;
using tp_test::Sel;

TEST_F(App, FindReplaceAndGoToLineThroughTheirDialogs)
{
    auto dump = [&](int n) { return DumpPath(m_root, n); };
    AppRun r = RunScript("open Глобальный модуль\n"
                         "dump " + dump(0) + "\n"
                         "type {Ctrl+F}\n"
                         "dialog-type 1001 КОНЕЦПРОЦЕДУРЫ\n"
                         "dialog-check 1003 on\n"
                         "dialog-click 1\n"
                         "dump " + dump(1) + "\n"
                         "type {F3}\n"
                         "dump " + dump(2) + "\n"
                         "type {Ctrl+H}\n"
                         "dialog-type 1001 КонецПроцедуры\n"
                         "dialog-type 1007 КонецФункции\n"
                         "dialog-check 1002 on\n"
                         "dialog-click 1009\n"
                         "dialog-click 2\n"
                         "dump " + dump(3) + "\n"
                         "type {Ctrl+Z}\n"
                         "dump " + dump(4) + "\n"
                         "type {Ctrl+L}\n"
                         "dialog-type 1011 7\n"
                         "dialog-click 1\n"
                         "dump " + dump(5) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;

    // The first two procedure ends of the sample (whole word, any case).
    QJsonObject d1 = Dump(dump(1)), d2 = Dump(dump(2));
    ExpectSame(d1, "find");
    ExpectSame(d2, "F3");
    QJsonArray s1 = d1["host"].toObject()["editorSelection"].toArray();
    QJsonArray s2 = d2["host"].toObject()["editorSelection"].toArray();
    EXPECT_EQ(s1[1].toArray()[1].toInt() - s1[0].toArray()[1].toInt(), 14);
    EXPECT_GT(s2[0].toArray()[0].toInt(), s1[0].toArray()[0].toInt());

    QJsonObject d3 = Dump(dump(3)), d4 = Dump(dump(4)), d5 = Dump(dump(5));
    ExpectSame(d3, "replace all");
    const QString text3 = d3["host"].toObject()["text"].toString();
    EXPECT_FALSE(text3.contains(QString::fromUtf8("КонецПроцедуры")));
    EXPECT_TRUE(text3.contains(QString::fromUtf8("КонецФункции")));
    EXPECT_TRUE(d3["modified"].toBool());
    // One Ctrl+Z takes the whole replace-all back, in both copies.
    ExpectSame(d4, "undo");
    EXPECT_FALSE(d4["modified"].toBool());
    EXPECT_EQ(d4["host"].toObject()["text"], Dump(dump(0))["host"].toObject()["text"]);
    ExpectSame(d5, "go to line");
    EXPECT_EQ(d5["host"].toObject()["editorSelection"].toArray(), Sel(6, 0, 6, 0));
}

}  // namespace
