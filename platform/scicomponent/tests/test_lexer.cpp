// Lexer 90 on real controls: the golden files, incremental restyling,
// arbitrary bytes, deep nesting and long modules.
#include <gtest/gtest.h>

#include "sci_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

using namespace scitest;
using tp::ScintillaControl;

namespace {

struct Golden {
    std::vector<std::pair<std::string, std::string>> props;
    std::string keywords0 = DefaultKeywords();
    std::string keywords1;
    std::vector<std::string> lines;  // CP1251
    std::vector<std::string> styles;
    std::vector<int> depth;
    std::vector<bool> header;
    std::vector<int> category;
    std::vector<int> sourceLine;      // 1-based line of the file that holds the text line
    std::vector<std::string> raw;     // the file's lines, for the .new file
    std::vector<size_t> expectation;  // index in raw of each text line's "= ..." line
};

std::string GoldenDir() {
    const char* d = std::getenv("TP_SCI_GOLDEN_DIR");
    return d ? d : "";
}

bool ParseGolden(const std::string& path, Golden& g, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string l;
    int n = 0;
    while (std::getline(in, l)) {
        ++n;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        g.raw.push_back(l);
        if (l.rfind(";;", 0) == 0 || l.empty()) continue;
        if (l.rfind("@ ", 0) == 0) {
            const std::string d = l.substr(2);
            if (d.rfind("keywords0 ", 0) == 0) g.keywords0 = Cp(d.substr(10));
            else if (d.rfind("keywords1 ", 0) == 0) g.keywords1 = Cp(d.substr(10));
            else if (d == "eol crlf" || d == "eol lf" || d == "eol cr")
                continue;  // every golden runs with all three line ends
            else {
                const size_t eq = d.find('=');
                if (eq == std::string::npos) { error = path + ":" + std::to_string(n) + ": bad directive"; return false; }
                g.props.emplace_back(d.substr(0, eq), d.substr(eq + 1));
            }
        } else if (l[0] == '>') {
            g.lines.push_back(Cp(l.size() > 2 ? l.substr(2) : std::string()));
            g.sourceLine.push_back(n);
        } else if (l.rfind("= ", 0) == 0) {
            std::istringstream f(l.substr(2));
            std::string st, lv;
            int cat = -1;
            f >> st >> lv >> cat;
            if (lv.empty() || cat < 0 || g.styles.size() + 1 != g.lines.size()) {
                error = path + ":" + std::to_string(n) + ": bad expectation";
                return false;
            }
            g.styles.push_back(st);
            g.expectation.push_back(g.raw.size() - 1);
            g.header.push_back(lv.back() == 'H');
            g.depth.push_back(std::atoi(lv.c_str()));
            g.category.push_back(cat);
        } else {
            error = path + ":" + std::to_string(n) + ": unknown line";
            return false;
        }
    }
    if (g.styles.size() != g.lines.size()) {
        error = path + ": a line without expectation";
        return false;
    }
    return true;
}

// Turns a style number into its letter in the golden files. A number without a letter becomes '?',
// which shows up as a mismatch in the compared string instead of being lost.
char StyleChar(int s) {
    switch (s) {
    case 0: return '.';
    case 1: return 'c';
    case 2: return 'n';
    case 3: return 'k';
    case 4: return 's';
    case 5: return 'd';
    case 6: return 'o';
    case 7: return 'i';
    case 10: return 'u';
    default: return '?';
    }
}

std::string Join(const std::vector<std::string>& lines, const std::string& eol) {
    std::string t;
    // The line end goes between lines and not after the last one, so n lines stay n lines in
    // Scintilla, which counts an empty line after a final line end.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) t += eol;
        t += lines[i];
    }
    return t;
}

// An end of -1 means the end of the document.
void LexAll(ScintillaControl& c) { Send(c, Q::SCI_COLOURISE, 0, -1); }

/* Styles, levels and header categories of the whole text. */
struct Snapshot {
    // One byte for each text byte, holding the style number itself and not its letter.
    std::string styles;
    // Whole fold levels with their flags, so a difference in a flag counts as well as one in
    // depth.
    std::vector<int> levels;
    std::vector<int> categories;
    bool operator==(const Snapshot& o) const {
        return styles == o.styles && levels == o.levels && categories == o.categories;
    }
};

Snapshot Take(ScintillaControl& c) {
    Snapshot s;
    const Sci_Position len = Send(c, Q::SCI_GETLENGTH);
    for (Sci_Position i = 0; i < len; ++i) s.styles += static_cast<char>(Send(c, Q::SCI_GETSTYLEAT, i));
    const Sci_Position lines = Send(c, Q::SCI_GETLINECOUNT);
    for (Sci_Position l = 0; l < lines; ++l) {
        const int level = static_cast<int>(Send(c, Q::SCI_GETFOLDLEVEL, l));
        s.levels.push_back(level);
        // The category sits in bits 3 to 7 of the line state: 34 >> 3 is 4, and 4 & 31 stays 4.
        // Other lines are entered as 0 and the remaining bits are left out, so two controls may
        // differ there and still compare equal.
        s.categories.push_back((level & Q::SC_FOLDLEVELHEADERFLAG) ? static_cast<int>((Send(c, Q::SCI_GETLINESTATE, l) >> 3) & 31) : 0);
    }
    return s;
}

/* Every invariant a lexed text must keep, whatever its bytes. */
void CheckInvariants(ScintillaControl& c, const std::string& what) {
    const Sci_Position lines = Send(c, Q::SCI_GETLINECOUNT);
    const Sci_Position len = Send(c, Q::SCI_GETLENGTH);
    ASSERT_EQ(Send(c, Q::SCI_GETENDSTYLED), len) << what;
    for (Sci_Position i = 0; i < len; ++i) {
        const int s = static_cast<int>(Send(c, Q::SCI_GETSTYLEAT, i));
        ASSERT_TRUE((s >= 0 && s <= 7) || s == 10) << what << " style " << s << " at " << i;
    }
    for (Sci_Position l = 0; l < lines; ++l) {
        const int level = static_cast<int>(Send(c, Q::SCI_GETFOLDLEVEL, l));
        // Closing words without an opener must not push the level below the base, however many
        // there are.
        ASSERT_GE(level & Q::SC_FOLDLEVELNUMBERMASK, Q::SC_FOLDLEVELBASE) << what << " line " << l;
        if (l + 1 < lines) {
            const bool deeper = Depth(c, l + 1) > Depth(c, l);
            // A header is exactly a line whose next line lies deeper. The last line has no next
            // line and is left out of this comparison.
            ASSERT_EQ(IsHeader(c, l), deeper) << what << " line " << l;
        }
        if (IsHeader(c, l)) {
            const int cat = static_cast<int>((Send(c, Q::SCI_GETLINESTATE, l) >> 3) & 31);
            // The category must be a single bit. A 0 would be a header without a kind, and a 3
            // would mix two kinds.
            ASSERT_TRUE(cat == 1 || cat == 2 || cat == 4 || cat == 8 || cat == 16) << what << " line " << l;
        }
    }
}

/* What lexer 90 gives a golden text, in the golden's terms. */
struct GoldenActual {
    std::vector<std::string> styles;
    std::vector<int> depth;
    std::vector<bool> header;
    std::vector<int> category;
};

const struct LineEnd { const char* name; const char* bytes; } kLineEnds[] = {
    {"crlf", "\r\n"}, {"lf", "\n"}, {"cr", "\r"},
};

/* Lexes the golden text joined with one kind of line end.
 *
 * Positions: the text is CP1251, one byte per character, so the k-th
 * character of line l is at SCI_POSITIONFROMLINE(l) + k whatever the line
 * ends; the line end follows the line's last character and is one byte (LF,
 * CR) or two (CR LF). The golden has one style character for the line end:
 * the style of its first byte, or '!' when its bytes differ. So one golden
 * holds for all three forms of its text, and every form is checked. */
GoldenActual LexGolden(const Golden& g, const std::string& eol, const std::string& what) {
    ScintillaControl c;
    SetUpModuleLexer(c);
    for (const auto& p : g.props) SetProp(c, p.first.c_str(), p.second.c_str());
    Send(c, Q::SCI_SETKEYWORDS, 0, g.keywords0.c_str());
    Send(c, Q::SCI_SETKEYWORDS, 1, g.keywords1.c_str());
    const std::string text = Join(g.lines, eol);
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
    LexAll(c);
    GoldenActual a;
    const size_t lines = std::min(g.lines.size(), static_cast<size_t>(Send(c, Q::SCI_GETLINECOUNT)));
    for (size_t l = 0; l < lines; ++l) {
        const Sci_Position start = Send(c, Q::SCI_POSITIONFROMLINE, l);
        std::string got;
        for (size_t i = 0; i < g.lines[l].size(); ++i)
            got += StyleChar(static_cast<int>(Send(c, Q::SCI_GETSTYLEAT, start + i)));
        if (l + 1 < g.lines.size()) {
            const Sci_Position end = start + static_cast<Sci_Position>(g.lines[l].size());
            const int first = static_cast<int>(Send(c, Q::SCI_GETSTYLEAT, end));
            bool same = true;
            for (size_t k = 1; k < eol.size(); ++k)
                same = same && Send(c, Q::SCI_GETSTYLEAT, end + static_cast<Sci_Position>(k)) == first;
            got += same ? StyleChar(first) : '!';
        }
        a.styles.push_back(g.styles[l] == "-" ? "-" : got);
        a.depth.push_back(Depth(c, l));
        a.header.push_back(IsHeader(c, l));
        a.category.push_back(IsHeader(c, l) ? static_cast<int>((Send(c, Q::SCI_GETLINESTATE, l) >> 3) & 31) : 0);
    }
    CheckInvariants(c, what);
    return a;
}

std::string Expectation(const std::string& styles, int depth, bool header, int category) {
    return "= " + styles + " " + std::to_string(depth) + (header ? "H" : "") + " " + std::to_string(category);
}

/* Checks one golden file in its three forms. Returns the differences (none
 * when it passes). On a difference the file as the lexer would have it,
 * from the first form that differs, is written beside it as NAME.new (the
 * golden's name without ".golden"), for a person to diff against the
 * golden; a stale NAME.new of a golden that passes is removed. */
std::vector<std::string> CheckGolden(const std::string& path) {
    Golden g;
    std::string error;
    if (!ParseGolden(path, g, error)) return {error};
    const std::string base = path.substr(0, path.size() - std::string(".golden").size());
    const std::string name = base.substr(base.find_last_of('/') + 1) + ".golden";
    std::vector<std::string> diffs;
    bool written = false;
    for (const LineEnd& e : kLineEnds) {
        const GoldenActual a = LexGolden(g, e.bytes, name + " (" + e.name + ")");
        std::vector<std::string> out = g.raw;
        bool differs = a.styles.size() != g.lines.size();
        if (differs)
            diffs.push_back(name + " (" + e.name + "): " + std::to_string(a.styles.size()) + " lines, not " +
                            std::to_string(g.lines.size()));
        for (size_t l = 0; l < a.styles.size(); ++l) {
            const std::string want = Expectation(g.styles[l], g.depth[l], g.header[l], g.category[l]);
            const std::string got = Expectation(a.styles[l], a.depth[l], a.header[l], a.category[l]);
            out[g.expectation[l]] = got;
            if (want == got) continue;
            differs = true;
            diffs.push_back(name + ":" + std::to_string(g.sourceLine[l]) + " (" + e.name + ")\n  expected " + want +
                            "\n  actual   " + got);
        }
        if (differs && !written) {
            std::ofstream f(base + ".new", std::ios::binary | std::ios::trunc);
            for (const std::string& l : out) f << l << '\n';
            written = true;
            diffs.push_back("the lexer's version (" + std::string(e.name) + "): " + base + ".new");
        }
    }
    if (!written) std::remove((base + ".new").c_str());
    return diffs;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

}  // namespace

TEST(ModuleLexer, GoldenFiles) {
    App();
    QDir dir(QString::fromStdString(GoldenDir()));
    const QStringList files = dir.entryList(QStringList() << "*.golden", QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 4) << "golden files in " << GoldenDir();
    for (const QString& name : files)
        for (const std::string& d : CheckGolden(dir.filePath(name).toStdString())) ADD_FAILURE() << d;
}

/* A golden with wrong expectations fails in every form and leaves the
 * lexer's version beside it: the golden it was broken from. A golden that
 * passes takes away the .new of an earlier failure. */
TEST(ModuleLexer, GoldenRunnerWritesTheActualBesideAFailingGolden) {
    App();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string good = QDir(QString::fromStdString(GoldenDir())).filePath("styles.golden").toStdString();
    const std::string text = ReadAll(good);
    ASSERT_FALSE(text.empty()) << good;
    // Break one style and one level of the first two expectations.
    std::string broken = text;
    const size_t first = broken.find("\n= ");
    ASSERT_NE(first, std::string::npos);
    broken[first + 3] = broken[first + 3] == 'k' ? 'i' : 'k';
    const size_t second = broken.find("\n= ", first + 1);
    ASSERT_NE(second, std::string::npos);
    const size_t depth = broken.find(' ', second + 3) + 1;
    broken[depth] = broken[depth] == '7' ? '8' : '7';
    const std::string path = tmp.filePath("broken.golden").toStdString();
    std::ofstream(path, std::ios::binary) << broken;

    const std::vector<std::string> diffs = CheckGolden(path);
    std::string all;
    for (const std::string& d : diffs) all += d + "\n";
    for (const char* form : {"(crlf)", "(lf)", "(cr)"}) EXPECT_NE(all.find(form), std::string::npos) << all;
    const std::string newPath = tmp.filePath("broken.new").toStdString();
    std::string written = ReadAll(newPath);
    std::string want = text;
    want.erase(std::remove(want.begin(), want.end(), '\r'), want.end());
    EXPECT_EQ(written, want);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_TRUE(CheckGolden(path).empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(newPath)));
}

TEST(ModuleLexer, CyrillicKeywordsMatchInEveryCase) {
    App();
    ScintillaControl c;
    SetUpModuleLexer(c);
    const std::string lower = Cp("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    // The whole alphabet is one keyword of 33 letters, so a single letter with wrong case folding
    // makes the word miss and fails the test. The second set is given in capitals to check that
    // the list is folded too, not just the text.
    Send(c, Q::SCI_SETKEYWORDS, 0, lower.c_str());
    Send(c, Q::SCI_SETKEYWORDS, 1, Cp("ЁЛКА").c_str());
    const std::string words[] = {Cp("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), lower, Cp("аБвГдЕёЖзИйКлМнОпРсТуФхЦчШщЪыЬэЮя")};
    for (const std::string& w : words) {
        const std::string text = w + " " + Cp("ёлка Ёлка ЁЛКа елка");
        Send(c, Q::SCI_SETTEXT, 0, text.c_str());
        LexAll(c);
        for (size_t i = 0; i < w.size(); ++i) ASSERT_EQ(Send(c, Q::SCI_GETSTYLEAT, i), tp::MS_KEYWORD) << i;
        // The word takes 33 bytes and a blank, so b is 34. Each following word has four letters
        // and a blank, which puts their first bytes at b, b + 5, b + 10 and b + 15.
        const size_t b = w.size() + 1;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Send(c, Q::SCI_GETSTYLEAT, b + 5 * k), tp::MS_USERWORD) << k;
        EXPECT_EQ(Send(c, Q::SCI_GETSTYLEAT, b + 15), tp::MS_IDENTIFIER) << "е is not ё";
    }
}

TEST(ModuleLexer, FoldCharactersComeFromProperties) {
    App();
    ScintillaControl c;
    SetUpModuleLexer(c);
    // Custom marks "<" and ">", and one character for both (it then opens
    // when no custom block is open and closes otherwise).
    struct Case { const char* open; const char* close; const char* text; std::vector<int> depth; };
    // In the first case //{ comes after the marks were changed and must no longer open a block, so
    // the line after it stays at depth 0. The third uses the bytes 192 and 193, which are negative
    // where char is signed and would miss if compared with the property's number unconverted.
    const Case cases[] = {
        {"60", "62", "//<\r\na\r\n//>\r\n//{\r\nb", {0, 1, 1, 0, 0}},
        {"35", "35", "//#\r\na\r\n//#\r\nb", {0, 1, 1, 0}},
        {"192", "193", "//\xC0\r\na\r\n//\xC1\r\nb", {0, 1, 1, 0}},
    };
    for (const Case& k : cases) {
        SetProp(c, "fold.openfoldchar", k.open);
        SetProp(c, "fold.closefoldchar", k.close);
        Send(c, Q::SCI_SETTEXT, 0, k.text);
        LexAll(c);
        for (size_t l = 0; l < k.depth.size(); ++l) EXPECT_EQ(Depth(c, l), k.depth[l]) << k.text << " line " << l;
        EXPECT_TRUE(IsHeader(c, 0)) << k.text;
        EXPECT_EQ((Send(c, Q::SCI_GETLINESTATE, 0) >> 3) & 31, tp::BC_CUSTOM) << k.text;
    }
}

TEST(ModuleLexer, FifteenLevelsAndTwentyThousandLines) {
    App();
    ScintillaControl c;
    SetUpModuleLexer(c);
    std::string text = Cp("Процедура Глубоко()\r\n");
    for (int i = 0; i < 14; ++i) text += std::string(2 * i + 2, ' ') + Cp(i % 2 ? "Пока а Цикл\r\n" : "Если а Тогда\r\n");
    text += std::string(32, ' ') + "x = 1;\r\n";
    // Counts down so that each closing word meets the block opened last; the parity of i picks the
    // same kind as in the opening loop.
    for (int i = 13; i >= 0; --i) text += std::string(2 * i + 2, ' ') + Cp(i % 2 ? "КонецЦикла;\r\n" : "КонецЕсли;\r\n");
    text += Cp("КонецПроцедуры\r\n");
    const std::string method = text;
    while (std::count(text.begin(), text.end(), '\n') < 20000) text += method;
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
    LexAll(c);
    const Sci_Position lines = Send(c, Q::SCI_GETLINECOUNT);
    ASSERT_GT(lines, 20000);
    const Sci_Position per = 31;
    // The text ends with a line end, so there is one empty line after the last method. With 646
    // methods that is 20027 lines, and the last start, 19995, still passes because 19995 + 31 is
    // 20026.
    for (Sci_Position m = 0; m + per < lines; m += per) {
        for (int d = 0; d < 15; ++d) {
            ASSERT_EQ(Depth(c, m + d), d) << m + d;
            ASSERT_TRUE(IsHeader(c, m + d)) << m + d;
        }
        ASSERT_EQ(Depth(c, m + 15), 15);
        // A closing line still belongs to the block it closes, hence 1 here and 0 on the line
        // after it.
        ASSERT_EQ(Depth(c, m + 30), 1) << "КонецПроцедуры";
    }
    EXPECT_EQ(Depth(c, lines - 1), 0);
    CheckInvariants(c, "deep");
}

/* The styles reach Scintilla in chunks of lines: a long text, a line much
 * longer than a chunk and a last line without a line end must come out as
 * if lexed in one piece. Every copy of the block starts at the base state,
 * so each must get the styles of the first, wherever the chunks end. */
TEST(ModuleLexer, StylesDoNotDependOnWhereTheyAreHandedOver) {
    App();
    // The block mixes CRLF, a lone LF and a lone CR, and has a string, a comment and a run of
    // blanks that are each long. It closes whatever it opens, which is what lets the copies be
    // compared with each other.
    const std::string block = Cp("Процедура А()\r\n  Запрос = \"\r\n  |ВЫБРАТЬ\r\n//|Поле\r\n  |\"; // к\r\n") + "  a = \"" +
                              std::string(40000, 'x') + "\" + 1.5; //" + std::string(30000, 'y') + "\n" +
                              Cp("КонецПроцедуры\r") + std::string(333, ' ') + "\r\n";
    const int copies = 12;
    std::string text;
    for (int k = 0; k < copies; ++k) text += block;
    text += Cp("Если а Тогда \"открыта");
    ScintillaControl c;
    SetUpModuleLexer(c);
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
    LexAll(c);
    // SCI_GETSTYLEDTEXT writes each character followed by its style and ends with two zero bytes,
    // so n characters need 2n + 2 bytes and the styles stand at the odd places.
    std::vector<char> cells(2 * text.size() + 2);
    Sci_TextRange range{{0, static_cast<Sci_PositionCR>(text.size())}, cells.data()};
    Send(c, Q::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<sptr_t>(&range));
    std::string styles;
    for (size_t i = 0; i < text.size(); ++i) styles += cells[2 * i + 1];
    const std::string first = styles.substr(0, block.size());
    // The block ends in 333 blanks and a CRLF, so its last 20 bytes are 18 blanks and the two
    // bytes of the line end, all in style 0.
    EXPECT_EQ(first.substr(first.size() - 20), std::string(20, '\0')) << "blanks and line end";
    EXPECT_EQ(first[block.find('x')], tp::MS_STRING);
    EXPECT_EQ(first[block.find('y')], tp::MS_COMMENT);
    for (int k = 1; k < copies; ++k) ASSERT_TRUE(styles.compare(k * block.size(), block.size(), first) == 0) << "copy " << k;
    const std::string tail = styles.substr(copies * block.size());
    // Traced over the tail: four letters of a keyword, a blank, one identifier letter, a blank,
    // five letters of a keyword, a blank, then the quote and seven letters of the open string.
    EXPECT_EQ(tail, std::string(4, tp::MS_KEYWORD) + '\0' + char(tp::MS_IDENTIFIER) + '\0' + std::string(5, tp::MS_KEYWORD) + '\0' +
                        std::string(8, tp::MS_STRING));
    CheckInvariants(c, "long");
}

TEST(ModuleLexer, EditsRestyleFromTheLastKnownLine) {
    App();
    ScintillaControl c;
    SetUpModuleLexer(c);
    std::string text;
    for (int i = 0; i < 200; ++i) text += Cp("Процедура П()\r\n  а = \"с\"; // к\r\nКонецПроцедуры\r\n");
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
    LexAll(c);
    Sci_Position firstStyled = -1;
    c.onNotify = [&](SCNotification& n) {
        // The test on firstStyled keeps the first style change and ignores later ones, so it
        // records where restyling began.
        if (n.nmhdr.code == SCN_MODIFIED && (n.modificationType & Q::SC_MOD_CHANGESTYLE) && firstStyled < 0) firstStyled = n.position;
    };
    // The text repeats every three lines and 450 is divisible by 3, so this is a procedure line;
    // three bytes further the quote lands inside its first word.
    const Sci_Position line = 450;
    const Sci_Position at = Send(c, Q::SCI_POSITIONFROMLINE, line) + 3;
    Send(c, Q::SCI_INSERTTEXT, at, "\"");
    // The insertion moved the end of the styled text back, and lexing resumes from there as the
    // control itself would ask for it.
    Send(c, Q::SCI_COLOURISE, Send(c, Q::SCI_GETENDSTYLED), -1);
    // The handler refers to firstStyled, which is destroyed before c, so it is taken off before
    // the test ends.
    c.onNotify = nullptr;
    ASSERT_GE(firstStyled, 0);
    // Restyling may go back one line at most; starting nearer the top would mean that an edit
    // costs more the longer the module is.
    EXPECT_GE(firstStyled, Send(c, Q::SCI_POSITIONFROMLINE, line - 1));
    EXPECT_LE(firstStyled, at);
    // The quote opened a string that runs to the next quote.
    EXPECT_EQ(Send(c, Q::SCI_GETSTYLEAT, at + 10), tp::MS_STRING);
}

std::string TextOf(ScintillaControl& c) {
    const sptr_t n = Send(c, Q::SCI_GETLENGTH);
    // The length given to SCI_GETTEXT counts the terminating zero, so the buffer has one byte more
    // than the text and is cut back afterwards.
    std::string now(static_cast<size_t>(n) + 1, '\0');
    Send(c, Q::SCI_GETTEXT, n + 1, &now[0]);
    now.resize(static_cast<size_t>(n));
    return now;
}

/* Whether a control lexed bit by bit after its edits holds what a fresh
 * control gives its text lexed at once. */
bool SameAsFresh(ScintillaControl& live) {
    ScintillaControl fresh;
    SetUpModuleLexer(fresh);
    Send(fresh, Q::SCI_SETTEXT, 0, TextOf(live).c_str());
    LexAll(fresh);
    return Take(live) == Take(fresh);
}

/* Random insertions of the pieces and deletions, each lexed the way the
 * control asks for it: from where its styling stopped, sometimes only part
 * of the way first. With lineStarts, every other edit is at a line start,
 * where it decides what kind of line that is. */
void RandomEdits(const std::vector<const char*>& pieces, unsigned seed, int steps, bool lineStarts = false) {
    // The generator is seeded with a fixed number, so a failure repeats with the same edits; the
    // message gives the seed and the step.
    std::mt19937 rng(seed);
    ScintillaControl live;
    SetUpModuleLexer(live);
    std::string text;
    for (int i = 0; i < 120; ++i) text += Cp(pieces[rng() % pieces.size()]);
    Send(live, Q::SCI_SETTEXT, 0, text.c_str());
    LexAll(live);
    for (int step = 0; step < steps; ++step) {
        const Sci_Position len = Send(live, Q::SCI_GETLENGTH);
        // The range includes len itself, so text can also be added at the very end.
        Sci_Position pos = len ? static_cast<Sci_Position>(rng() % (len + 1)) : 0;
        if (lineStarts && step % 2) pos = Send(live, Q::SCI_POSITIONFROMLINE, Send(live, Q::SCI_LINEFROMPOSITION, pos));
        if (rng() % 3 == 0 && len > 0) {
            // The start is held to the last byte and the count to what is left, so a deletion
            // takes 1 to 40 bytes and stays inside the text. With len 100 and pos 100 it starts at
            // 99 and takes 1. It may split a CRLF or a keyword.
            const Sci_Position n = std::min<Sci_Position>(len - std::min(pos, len - 1), 1 + rng() % 40);
            Send(live, Q::SCI_DELETERANGE, std::min(pos, len - 1), n);
        } else {
            const std::string piece = Cp(pieces[rng() % pieces.size()]);
            Send(live, Q::SCI_INSERTTEXT, pos, piece.c_str());
        }
        const Sci_Position newLen = Send(live, Q::SCI_GETLENGTH);
        // Every fourth step first asks for lexing up to a random position, so the next request has
        // to pick up from a state saved partway through the text.
        if (step % 4 == 0 && newLen > 0) Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), rng() % newLen);
        Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), -1);
        // Compared after each step, because a later edit could restyle a wrong line and hide the
        // error.
        ASSERT_TRUE(SameAsFresh(live)) << "seed " << seed << " step " << step;
    }
    CheckInvariants(live, "after edits");
}

TEST(ModuleLexer, IncrementalLexingMatchesLexingFromScratch) {
    App();
    // The pieces open and close blocks without regard to balance, and include lone CR, LF and
    // quotes, so neighbours can join into a CRLF or a doubled quote and edits can break them apart
    // again.
    RandomEdits({"Процедура А()\r\n", "КонецПроцедуры\r\n", "Если а Тогда\r\n", "ИначеЕсли б Тогда\r\n", "Иначе\r\n",
                 "КонецЕсли;\r\n", "Пока а Цикл\r\n", "КонецЦикла;\r\n", "Попытка\r\n", "Исключение\r\n",
                 "КонецПопытки;\r\n", "// комментарий\r\n", "//{\r\n", "//}\r\n", "\"", "\"\"", "|", "'01.01.98'",
                 "\r\n", "\r", "\n", " Далее;", "Функция Ф(а,\r\n", ")", "#Если\r\n", "а = 1.5;", "Спр.", "Если",
                 "КонецЕсли", "Запрос = \"\r\n", "  |ВЫБРАТЬ\r\n", "//|Поле2,\r\n", "|\";\r\n"},
                20261218, 400);
}

/* Query texts: "|" lines, lines commented out between them, blank lines,
 * quotes in comments and strings left open at a line end, so that edits
 * keep changing whether the next line goes on with a string. */
TEST(ModuleLexer, IncrementalLexingOfMultiLineStrings) {
    App();
    // The last argument turns on edits at line starts, where inserting "|" or "//" changes how a
    // string open above is continued.
    RandomEdits({"Запрос = \"\r\n", "|ВЫБРАТЬ Поле1,\r\n", "\t|  Поле4\r\n", "//|  Поле2,\r\n", "  //|\"Поле3\r\n",
                 "|\";\r\n", "Сообщить(\"x\" + \"\r\n", ");\r\n", "\r\n", "\t\n", "|", "//", "\"", "\"\"",
                 "Процедура А()\r\n", "КонецПроцедуры\r\n", "Если Б Тогда\r\n", "КонецЕсли;\r\n", "// к\r\n", "//{\r\n",
                 "//}\r\n", "а = 1; // \"\r\n", "\n", "\r"},
                9, 400, true);
}

/* Edits that change whether a string open at a line end goes on, each on a
 * fully lexed text, lexed from where the styling stopped (first up to the
 * edited line only, then the rest). */
TEST(ModuleLexer, EditsDecideWhetherAStringGoesOn) {
    App();
    // The edit happens at the first place where at is found: remove bytes are deleted there, then
    // insert is put in. Longer search texts serve to pick one place, such as the closing quote by
    // the line that follows it.
    struct Case { const char* what; const char* text; const char* at; int remove; const char* insert; };
    const char* const query = "Процедура А()\r\nа = \"\r\n|б\r\n//|в\r\n\r\n|г\";\r\nЕсли а Тогда\r\nКонецЕсли;\r\nКонецПроцедуры";
    const Case cases[] = {
        {"a | taken away", query, "|б", 1, ""},
        {"a | put back", "Процедура А()\r\nа = \"\r\nб\r\n|г\";\r\nЕсли а Тогда\r\nКонецЕсли;\r\nКонецПроцедуры", "б\r", 0, "|"},
        {"a | line commented out", query, "|г", 0, "//"},
        {"a comment line made a | line", query, "//|в", 2, ""},
        {"a comment line made code", query, "//|в", 3, ""},
        {"a blank line made code", query, "\r\n\r\n", 2, "x = 1;"},
        {"a quote in a comment line", query, "//|в", 0, "\""},
        {"the opening quote taken away", query, "\"\r\n", 1, ""},
        {"a string opened above", "Процедура А()\r\nа = 1;\r\n|б\r\n|г\";\r\nЕсли а Тогда\r\nКонецЕсли;\r\nКонецПроцедуры", "1;", 0, "\""},
        {"the closing quote taken away", query, "\";\r\nЕсли", 1, ""},
        {"a line end inside a | line", query, "г\"", 0, "\r\n"},
        {"two lines joined", query, "\r\n|б", 2, ""},
    };
    for (const Case& k : cases) {
        ScintillaControl live;
        SetUpModuleLexer(live);
        const std::string text = Cp(k.text);
        Send(live, Q::SCI_SETTEXT, 0, text.c_str());
        LexAll(live);
        // Both texts are CP1251, so the index found is also the byte position in the control.
        const size_t at = text.find(Cp(k.at));
        ASSERT_NE(at, std::string::npos) << k.what;
        if (k.remove) Send(live, Q::SCI_DELETERANGE, at, k.remove);
        Send(live, Q::SCI_INSERTTEXT, at, Cp(k.insert).c_str());
        const Sci_Position line = Send(live, Q::SCI_LINEFROMPOSITION, at);
        // The line is looked up after the edit, since the edit may have added or removed line
        // ends. Stopping at its end checks that the state kept there is enough to lex the rest.
        Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), Send(live, Q::SCI_GETLINEENDPOSITION, line));
        Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), -1);
        EXPECT_TRUE(SameAsFresh(live)) << k.what;
        CheckInvariants(live, k.what);
    }
}

/* Sequences of edits, each followed by a lex of part of the text (from
 * where the styling stopped to a few lines past the edit, as a view asks
 * for what it shows) or of none of it, the whole text lexed at the end:
 * every line's state (SCI_GETLINESTATE, but for the stack's id), level and
 * style is what a fresh control gives the final text. The edits move lines above and below lines
 * already lexed, so a state kept for a line that has since moved or
 * changed would show. */
TEST(ModuleLexer, StatesAndLevelsFollowEditsAboveAndBelow) {
    App();
    struct Edit { const char* at; int remove; const char* insert; int lexLines; };  // lexLines < 0: no lex
    struct Case { const char* what; const char* text; std::vector<Edit> edits; };
    const char* const module =
        "// о модуле\r\n// и ещё\r\nПроцедура А()\r\n  Если а Тогда\r\n    Пока б Цикл\r\n    КонецЦикла;\r\n"
        "  Иначе\r\n    в = \"\r\n    |г\";\r\n  КонецЕсли;\r\nКонецПроцедуры\r\n//{ Блок\r\n"
        "Функция Б(а,\r\n  б) Экспорт\r\n  Попытка\r\n  Исключение\r\n  КонецПопытки;\r\nКонецФункции\r\n//}\r\n";
    const Case cases[] = {
        {"a header taken away, then put back lower down", module,
         {{"Процедура А()\r\n", 15, "", 1}, {"  Иначе", 0, "Процедура А()\r\n", 2}}},
        {"blocks opened above lexed lines, closed below them", module,
         {{"Процедура", 0, "Если х Тогда\r\n", 0}, {"//{", 0, "Пока у Цикл\r\n", 1}, {"//}", 0, "КонецЦикла;\r\n", 0}}},
        {"lines deleted across a block's end, nothing lexed between", module,
         {{"    КонецЦикла;", 40, "", -1}, {"Функция", 0, "КонецЕсли;\r\n", -1}}},
        {"a comment block split and joined again", module,
         {{"// и ещё", 0, "а = 1;\r\n", 1}, {"а = 1;\r\n", 8, "", 0}}},
        {"a string opened above and closed below", module,
         {{"  Если а", 0, "с = \"\r\n", 2}, {"  КонецЕсли;", 0, "|\";\r\n", 0}}},
        {"lines joined and split in the lexed part", module,
         {{"\r\n    Пока", 2, " ", 0}, {"    КонецЦикла;", 0, "\r\n", 1}, {"Б(а,\r\n", 8, "", 0}}},
        {"the custom block's marks swapped", module,
         {{"//{", 3, "//}", 0}, {"//}\r\n", 3, "//{", 1}}},
    };
    for (const Case& k : cases) {
        ScintillaControl live;
        SetUpModuleLexer(live);
        Send(live, Q::SCI_SETTEXT, 0, Cp(k.text).c_str());
        LexAll(live);
        for (const Edit& e : k.edits) {
            const std::string now = TextOf(live);
            const size_t at = now.find(Cp(e.at));
            ASSERT_NE(at, std::string::npos) << k.what << ": " << e.at;
            if (e.remove) Send(live, Q::SCI_DELETERANGE, at, e.remove);
            Send(live, Q::SCI_INSERTTEXT, at, Cp(e.insert).c_str());
            if (e.lexLines < 0) continue;
            const Sci_Position lines = Send(live, Q::SCI_GETLINECOUNT);
            const Sci_Position to = std::min(lines - 1, Send(live, Q::SCI_LINEFROMPOSITION, at) + e.lexLines);
            Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), Send(live, Q::SCI_GETLINEENDPOSITION, to));
        }
        Send(live, Q::SCI_COLOURISE, Send(live, Q::SCI_GETENDSTYLED), -1);
        ScintillaControl fresh;
        SetUpModuleLexer(fresh);
        Send(fresh, Q::SCI_SETTEXT, 0, TextOf(live).c_str());
        LexAll(fresh);
        EXPECT_TRUE(Take(live) == Take(fresh)) << k.what;
        const Sci_Position lines = Send(fresh, Q::SCI_GETLINECOUNT);
        ASSERT_EQ(Send(live, Q::SCI_GETLINECOUNT), lines) << k.what;
        // The stack's id (bits 9-30) depends on the stacks met before; the
        // rest of a state depends on the text alone.
        const sptr_t textBits = 0x1FF | static_cast<sptr_t>(static_cast<int32_t>(0x80000000u));
        for (Sci_Position l = 0; l < lines; ++l)
            EXPECT_EQ(Send(live, Q::SCI_GETLINESTATE, l) & textBits, Send(fresh, Q::SCI_GETLINESTATE, l) & textBits)
                << k.what << " line " << l;
        CheckInvariants(live, k.what);
    }
}

TEST(ModuleLexer, AnyBytesLexWithConsistentLevels) {
    App();
    std::mt19937 rng(1251);
    const std::string fragments[] = {
        Cp("Процедура "), Cp("Функция "), Cp("КонецПроцедуры"), Cp("КонецФункции"), Cp("Если "), Cp("ИначеЕсли "),
        Cp("Иначе "), Cp("КонецЕсли"), Cp("Пока "), Cp("Для "), Cp("КонецЦикла"), Cp("Попытка "), Cp("Исключение "),
        Cp("КонецПопытки"), Cp("Далее"), "//", "//{", "//}", "\"", "'", "|", "#", "(", ")", ";", ".", "\r\n", "\r", "\n", " ",
        "= \"\r\n", "\r\n|", "\r\n  |", "\r\n//|", "\r\n\t//|\"",
    };
    ScintillaControl c;
    SetUpModuleLexer(c);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int parts = static_cast<int>(rng() % 400);
        for (int i = 0; i < parts; ++i) {
            // About half the parts are single random bytes, zero included, and the others are
            // fragments that the lexer reacts to, so that blocks and strings do form amid the
            // noise.
            if (rng() % 2) text += static_cast<char>(rng() % 256);
            else text += fragments[rng() % (sizeof fragments / sizeof *fragments)];
        }
        // The marks become random bytes and stay in force for the following rounds, since the
        // control is shared. Both may be the same byte, or one that has another meaning to the
        // lexer.
        if (round % 3 == 0) {
            SetProp(c, "fold.openfoldchar", std::to_string(rng() % 256).c_str());
            SetProp(c, "fold.closefoldchar", std::to_string(rng() % 256).c_str());
        }
        // SCI_ADDTEXT takes embedded zero bytes too.
        Send(c, Q::SCI_CLEARALL);
        // The length goes along with the text, where SCI_SETTEXT would stop at the first zero
        // byte.
        Send(c, Q::SCI_ADDTEXT, text.size(), text.data());
        LexAll(c);
        CheckInvariants(c, "round " + std::to_string(round));
        // A fatal failure inside CheckInvariants returns from the helper alone, so the rounds are
        // stopped here.
        if (HasFatalFailure()) return;
    }
}

TEST(ModuleLexer, FullTreeOfStacksStartsAfresh) {
    App();
    // A lexer with room for 64 stacks, driving a real control's Scintilla.
    ScintillaControl host;
    // Function and pointer are asked of the base class, so the small lexer talks to the real
    // Scintilla and not to the component's Message. The host is never given lexer 90, which leaves
    // the styling to small.
    const SciFnDirect fn = reinterpret_cast<SciFnDirect>(host.SendScintillaPtrResult(Q::SCI_GETDIRECTFUNCTION));
    const sptr_t ptr = reinterpret_cast<sptr_t>(host.SendScintillaPtrResult(Q::SCI_GETDIRECTPOINTER));
    tp::ModuleLexer small(fn, ptr, 64);
    for (const char* p : {"fold", "fold.comments", "fold.loops", "fold.conditions", "fold.methods", "fold.customblocks"})
        small.SetProperty(p, "1");
    small.SetKeywords(0, DefaultKeywords().c_str());
    std::string base;
    for (int i = 0; i < 3; ++i) base += Cp("Процедура А()\r\n  Если а Тогда\r\n  КонецЕсли;\r\nКонецПроцедуры\r\n");
    Send(host, Q::SCI_SETTEXT, 0, base.c_str());
    small.Lex(-1);
    size_t resets = 0, stacks = small.StackCount();
    // Each edit nests a different sequence of blocks and takes it out again:
    // the stacks pile up in the tree while the text needs only a few.
    for (int i = 0; i < 40; ++i) {
        std::string prefix;
        // The six lowest bits of i choose the kinds of six nested blocks, and as i stays below 64
        // no sequence comes twice. For 5, bits 0 and 2 are set, so the first and third are loops
        // and the other four are conditions.
        for (int bit = 0; bit < 6; ++bit) prefix += Cp((i >> bit) & 1 ? "Пока а Цикл\r\n" : "Если а Тогда\r\n");
        const Sci_Position at = Send(host, Q::SCI_POSITIONFROMLINE, 1);
        Send(host, Q::SCI_INSERTTEXT, at, prefix.c_str());
        // Lexed while the blocks are in the text, so that their stacks enter the tree before the
        // text loses them again.
        small.Lex(-1);
        Send(host, Q::SCI_DELETERANGE, at, static_cast<sptr_t>(prefix.size()));
        if (i % 3 == 0) Send(host, Q::SCI_INSERTTEXT, at, Cp("Пока а Цикл\r\n").c_str());  // the text keeps few stacks
        small.Lex(-1);
        ASSERT_LE(small.StackCount(), 64u);
        // A count lower than after the previous edit shows that the tree was emptied and filled
        // again.
        if (small.StackCount() < stacks) ++resets;
        stacks = small.StackCount();

        const sptr_t n = Send(host, Q::SCI_GETLENGTH);
        std::string now(static_cast<size_t>(n) + 1, '\0');
        Send(host, Q::SCI_GETTEXT, n + 1, &now[0]);
        now.resize(static_cast<size_t>(n));
        ScintillaControl fresh;
        SetUpModuleLexer(fresh);
        Send(fresh, Q::SCI_SETTEXT, 0, now.c_str());
        LexAll(fresh);
        // A restart gives up the old stacks, so lines that the edit did not touch must come out
        // right as well; the whole text is therefore compared after each edit.
        ASSERT_TRUE(Take(host) == Take(fresh)) << "edit " << i;
    }
    // Two restarts at least, so that the tree is shown to fill up and start over again after it
    // has already done so once.
    EXPECT_GE(resets, 2u);
}
