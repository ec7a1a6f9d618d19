// Block words in the plug-in's editor, run as a program on a copy of the
// sample configuration: the words of the block at the caret (indicator 10)
// and the command and key that go to the next one; the block check's marks
// (indicator 11, marker 3) and the command and key that go to the next
// mark; on the sample modules and on a module of several thousand lines.
#include "../AppProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using tp_test::WriteAll;
using App = tp_test::AppProcessTest;
namespace fs = std::filesystem;

typedef std::vector<std::pair<int, int>> Spans;

std::string Cp(const std::string& utf8)
{
    const QByteArray b = QTextCodec::codecForName("windows-1251")->fromUnicode(QString::fromStdString(utf8));
    return std::string(b.constData(), (size_t)b.size());
}

struct Dump {
    QJsonObject control;
    explicit Dump(const fs::path& p)
    {
        const QByteArray bytes = QByteArray::fromStdString(ReadAll(p));
        control = QJsonDocument::fromJson(bytes).object().value("control").toObject();
    }
    Spans Indicator(int n) const
    {
        Spans s;
        for (const QJsonValue& r : control.value("indicators").toObject().value(QString::number(n)).toArray())
            s.push_back({r.toArray().at(0).toInt(), r.toArray().at(1).toInt()});
        return s;
    }
    std::vector<int> Marker(int n) const
    {
        std::vector<int> s;
        for (const QJsonValue& l : control.value("markers").toObject().value(QString::number(n)).toArray())
            s.push_back(l.toInt());
        return s;
    }
    int Caret() const { return control.value("caret").toInt(); }
};

/* The span of the n-th occurrence (from 0) of a word in a CP1251 text. */
std::pair<int, int> Find(const std::string& text, const std::string& utf8, int n = 0, size_t from = 0)
{
    const std::string w = Cp(utf8);
    size_t p = text.find(w, from);
    for (int i = 0; i < n && p != std::string::npos; ++i) p = text.find(w, p + 1);
    EXPECT_NE(p, std::string::npos) << utf8;
    return {(int)p, (int)(p + w.size())};
}

int LineOf(const std::string& text, int pos)
{
    int n = 0;
    for (int i = 0; i < pos; ++i) n += text[(size_t)i] == '\n';
    return n;
}

// The sample's global module: the condition at line 26 is highlighted
// whole from any of its words, 20070 and F11 go round its words; the block
// check marks only the two words between "/*" and "*/" (no comment in the
// module language: "для" opens a loop and "Если" a condition that the next
// procedure closes), 20071 and F8 go round those marks; the other modules
// of the sample show no mark.
TEST_F(App, BlockWordsAndChecksOnTheSampleConfiguration)
{
    const std::string text = ReadAll(m_root / "config" / "Global.txt");
    const fs::path d = m_root;
    AppRun r = RunScript("open Глобальный модуль\n"
                         "host-select 26 2 26 2\n"
                         "dump " + (d / "0.json").string() + "\n"
                         "command 20070\n"
                         "dump " + (d / "1.json").string() + "\n"
                         "type {F11}\n"
                         "dump " + (d / "2.json").string() + "\n"
                         "type {F11}\n"
                         "dump " + (d / "3.json").string() + "\n"
                         "host-select 0 0 0 0\n"
                         "command 20071\n"
                         "dump " + (d / "4.json").string() + "\n"
                         "type {F8}\n"
                         "dump " + (d / "5.json").string() + "\n"
                         "type {F8}\n"
                         "dump " + (d / "6.json").string() + "\n"
                         "open Справочник.Контрагенты.Форма.Модуль\n"
                         "dump " + (d / "7.json").string() + "\n"
                         "open Документ.РасходнаяНакладная.Форма.Модуль\n"
                         "dump " + (d / "8.json").string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Line 26 (from 0): "\tЕсли Важность = 1 Тогда", its ИначеЕсли and КонецЕсли.
    const size_t line26 = (size_t)Find(text, "Если Важность").first;
    const Spans block = {Find(text, "Если", 0, line26), Find(text, "ИначеЕсли", 0, line26),
                         Find(text, "КонецЕсли", 0, line26)};
    ASSERT_EQ(LineOf(text, block[0].first), 26);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Dump(d / (std::to_string(i) + ".json")).Indicator(10), block) << i;
    EXPECT_EQ(Dump(d / "1.json").Caret(), block[1].first);
    EXPECT_EQ(Dump(d / "2.json").Caret(), block[2].first);
    EXPECT_EQ(Dump(d / "3.json").Caret(), block[0].first);

    const size_t comment = text.find("\n/*");
    const Spans marks = {Find(text, "для", 0, comment), Find(text, "Если", 0, comment)};
    const Dump first(d / "0.json");
    EXPECT_EQ(first.Indicator(11), marks);
    EXPECT_EQ(first.Marker(3), (std::vector<int>{LineOf(text, marks[0].first), LineOf(text, marks[1].first)}));
    // The bookmark's marker is left to the bookmarks.
    EXPECT_TRUE(first.Marker(0).empty());
    EXPECT_EQ(Dump(d / "4.json").Caret(), marks[0].first);
    EXPECT_EQ(Dump(d / "5.json").Caret(), marks[1].first);
    EXPECT_EQ(Dump(d / "6.json").Caret(), marks[0].first);

    for (const char* f : {"7.json", "8.json"}) {
        const Dump form(d / f);
        ASSERT_FALSE(form.control.isEmpty()) << f;
        EXPECT_TRUE(form.Indicator(11).empty()) << f;
        EXPECT_TRUE(form.Marker(3).empty()) << f;
    }
}

/* A module of nested procedures, conditions, loops and try blocks, query
 * texts with "|" lines, comments holding block words, forward declarations,
 * one-line blocks, labels and preprocessor lines. */
std::string LargeModule(int methods)
{
    std::string t = "Процедура Позже(А) Далее\n";
    for (int m = 0; m < methods; ++m) {
        const std::string n = std::to_string(m);
        if (m % 20 == 0) t += "//{ Область " + n + "\n";
        t += "// Процедура в комментарии: Если, Цикл, КонецЕсли\n"
             "Процедура П" + n + "(А, Б = \"КонецПроцедуры\") Экспорт\n"
             "  Запрос.Текст = \"ВЫБРАТЬ Если\n"
             "  |ИЗ КонецЕсли // не комментарий\n"
             "  |ГДЕ Цикл\";\n"
             "  #Если Сервер Тогда\n"
             "  Для к = 1 По 10 Цикл\n"
             "    Если а Тогда б = 1; КонецЕсли;\n"
             "    Попытка\n"
             "      Пока к < 5 Цикл\n"
             "        ~М" + n + ": Если к = 2 Тогда\n"
             "          Перейти ~М" + n + ";\n"
             "        ИначеЕсли к = 3 Тогда\n"
             "          Прервать;\n"
             "        Иначе\n"
             "          к = к + 1;\n"
             "        КонецЕсли;\n"
             "      КонецЦикла;\n"
             "    Исключение\n"
             "      Сообщить(\"КонецПопытки\");\n"
             "    КонецПопытки;\n"
             "  КонецЦикла;\n"
             "  #КонецЕсли\n"
             "КонецПроцедуры\n"
             "Function F" + n + "() Forward\n"
             "Function G" + n + "()\n"
             "  If a Then Return 1; EndIf;\n"
             "  Return 0;\n"
             "EndFunction\n\n";
        if (m % 20 == 19) t += "//}\n";
    }
    std::string crlf;
    for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return Cp(crlf);
}

// A module of several thousand lines: no mark, the block at the caret is
// highlighted; a stray end typed into it is marked where it stands (and its
// line gets the marker) after the relex that the typing caused, and undo
// takes the mark away.
// CheckBlocks=0 in the settings file: no marks and no check markers; the
// pairing of block words stays.
TEST_F(App, TheSettingsFileTurnsTheBlockCheckOff)
{
    fs::create_directories(m_root / "base" / "Config");
    WriteAll(m_root / "base" / "Config" / "Tintpad.ini", "[Settings]\r\nCheckBlocks=0\r\n");
    const fs::path d = m_root;
    AppRun r = RunScript("open Глобальный модуль\n"
                         "host-select 26 2 26 2\n"
                         "dump " + (d / "0.json").string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Dump off(d / "0.json");
    ASSERT_FALSE(off.control.isEmpty());
    EXPECT_TRUE(off.Indicator(11).empty());
    EXPECT_TRUE(off.Marker(3).empty());
    EXPECT_EQ(off.Indicator(10).size(), 3u);
}

TEST_F(App, BlocksOfALargeModuleAsThePersonTypes)
{
    const std::string text = LargeModule(200);
    const fs::path file = m_root / "large.txt", d = m_root;
    WriteAll(file, text);
    // The condition with its branches inside the last procedure's loop.
    const size_t last = text.rfind(Cp("Процедура П199"));
    const Spans block = {Find(text, "Если", 0, text.find(Cp("~М199:"), last)),
                         Find(text, "ИначеЕсли", 0, last), Find(text, "Иначе", 1, last),
                         Find(text, "КонецЕсли", 0, text.find(Cp("к = к + 1"), last))};
    const int line = LineOf(text, block[1].first);
    AppRun r = RunScript("open " + file.string() + "\n"
                         "dump " + (d / "0.json").string() + "\n"
                         "host-select " + std::to_string(line) + " 8 " + std::to_string(line) + " 8\n"
                         "dump " + (d / "1.json").string() + "\n"
                         "type {End}{Enter}КонецЦикла;\n"
                         "dump " + (d / "2.json").string() + "\n"
                         "type " + [] { std::string z; for (int i = 0; i < 30; ++i) z += "{Ctrl+Z}"; return z; }() + "\n"
                         "dump " + (d / "3.json").string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_GT(LineOf(text, (int)text.size()), 5000);

    const Dump opened(d / "0.json");
    EXPECT_TRUE(opened.Indicator(11).empty());
    EXPECT_TRUE(opened.Marker(3).empty());
    EXPECT_EQ(Dump(d / "1.json").Indicator(10), block);

    // "КонецЦикла;" on a new line after the ИначеЕсли line: it closes the
    // loop around the condition, which loses its end; the loop's own end
    // further down and the try block's middle and end have no partner now.
    const Dump typed(d / "2.json");
    const std::string after = typed.control.value("text").toString().toStdString();
    const Spans marks = typed.Indicator(11);
    ASSERT_FALSE(marks.empty());
    const std::string cpAfter = Cp(after);
    bool typedEnd = false, condition = false;
    for (const auto& m : marks) {
        const std::string w = cpAfter.substr((size_t)m.first, (size_t)(m.second - m.first));
        if (m.first == block[0].first && w == Cp("Если")) condition = true;
        if (LineOf(cpAfter, m.first) == line + 1 && w == Cp("КонецЦикла")) typedEnd = true;
    }
    EXPECT_TRUE(condition) << "the condition that lost its end";
    EXPECT_FALSE(typedEnd) << "the typed end closes the loop: it has its partner";
    const std::vector<int> lines = typed.Marker(3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), LineOf(text, block[0].first)), lines.end());

    const Dump undone(d / "3.json");
    EXPECT_EQ(undone.control.value("text").toString().toStdString(),
              QTextCodec::codecForName("windows-1251")->toUnicode(QByteArray::fromStdString(text)).toStdString());
    EXPECT_TRUE(undone.Indicator(11).empty());
    EXPECT_TRUE(undone.Marker(3).empty());
}

}  // namespace
