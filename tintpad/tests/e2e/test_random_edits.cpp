// Seeded random editing in the plug-in's editor: every key class of the key
// split, pastes and cuts, host replacements, whole-text sets, host undo and
// redo, folds and bookmarks, comment toggles and the host's replace-all, on
// texts with tabs, Cyrillic and long lines; the second generator adds host
// replacements into collapsed blocks, line breaks on collapsed headers, fold
// commands with the caret on a hidden line and margin clicks that scroll, on
// texts longer than the window.
// After every step both copies of the text, the selections and the
// bookmarks must agree and the folds must hold together; a divergence names
// its seed and step.
//
// TP_RANDOM_SEEDS (default 20) seeds of TP_RANDOM_STEPS (default 2000)
// steps each, starting at TP_RANDOM_FIRST_SEED (default 1).
#include "ViewHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <tp/cp1251.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>

namespace {

using tp::KM_CONTROL;
using tp::KM_SHIFT;

int EnvInt(const char* name, int fallback)
{
    const char* v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ViewHost::Start("FoldLoops=1\r\nFoldConditions=1\r\nFoldMethods=1\r\nFoldComments=1\r\nFoldCustomBlocks=1\r\n");
    }
    void TearDown() override { ViewHost::Stop(); }
};

const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// Pieces the texts are made of: module-language lines with tabs and
// Cyrillic, comments, blocks, and a long line.
const char* const kPieces[] = {
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xD2\xE5\xF1\xF2()",            // Процедура Тест()
    "\t\xC5\xF1\xEB\xE8 \xE0 > 1 \xD2\xEE\xE3\xE4\xE0",                    // Если а > 1 Тогда
    "\t\t\xC4\xEB\xFF \xE8 = 1 \xCF\xEE 3 \xD6\xE8\xEA\xEB",              // Для и = 1 По 3 Цикл
    "\t\t\tx = x + \"\xF1\xF2\xF0\";",
    "\t\t\xCA\xEE\xED\xE5\xF6\xD6\xE8\xEA\xEB\xE0;",                      // КонецЦикла;
    "\t\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;",                            // КонецЕсли;
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB",           // КонецПроцедуры
    "// \xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 \xB8\xA8",            // // комментарий ёЁ
    "//{ \xE1\xEB\xEE\xEA",                                                // //{ блок
    "//}",
    "",
    "\t\ty = '01.01.98';\t// \xE4\xE0\xF2\xE0",
};

// The generators: 1 as the runs that once diverged were found with, 2 with
// the fold steps and longer texts.
enum Generator { kPlain = 1, kFolds = 2 };

std::string RandomText(std::mt19937& rng, Generator gen)
{
    std::string text;
    int lines = 5 + (int)(rng() % 40);
    if (gen == kFolds && rng() % 3 == 0)
        lines += 100 + (int)(rng() % 150);
    for (int i = 0; i < lines; ++i) {
        if (rng() % 25 == 0) {
            std::string line = "\t";
            for (int j = 0; j < 300; ++j)
                line += kPieces[rng() % 12];
            text += line;
        } else {
            text += kPieces[rng() % 12];
        }
        if (i + 1 < lines || rng() % 2)
            text += "\r\n";
    }
    return text;
}

// A character of one of the key classes.
int RandomChar(std::mt19937& rng)
{
    static const char kPunct[] = ";,.()+-=?\"'*/<>[]|&%!:";
    switch (rng() % 6) {
    case 0: return 0xC0 + (int)(rng() % 64);                      // Cyrillic
    case 1: return (rng() % 2 ? 'a' : 'A') + (int)(rng() % 26);   // Latin
    case 2: return '0' + (int)(rng() % 10);                       // digits
    case 3: return (unsigned char)kPunct[rng() % (sizeof kPunct - 1)];
    case 4: return rng() % 2 ? 0xA8 : 0xB8;                       // Ё ё
    default: return ' ';
    }
}

void TypeChar(int ch)
{
    char s[2] = {(char)ch, 0};
    Type(s);
}

CPoint RandomPoint(std::mt19937& rng, CTextDocument* doc)
{
    int line = (int)(rng() % (unsigned)doc->GetLineCount());
    int len = doc->GetLineLength(line);
    return CPoint((int)(rng() % (unsigned)(len + 1)), line);
}

std::string RandomInsert(std::mt19937& rng)
{
    switch (rng() % 4) {
    case 0: return "";
    case 1: { char c = (char)RandomChar(rng); return std::string(1, c); }
    case 2: return std::string(kPieces[rng() % 12]) + "\r\n";
    default: return "\t" + std::string(kPieces[rng() % 12]) + "\r\n" + kPieces[rng() % 12];
    }
}

// Whether the steps include completions (a run of its own, so that the
// seeds of the other runs keep making the steps they made).
bool g_bWithCompletion = false;

// A completion: the start of a word typed (or nothing), the list opened
// by itself or with Ctrl+Space, an entry chosen with the arrows and taken
// with Enter or Tab, or the list closed with Esc.
std::string CompletionStep(std::mt19937& rng)
{
    static const char* const kStarts[] = {
        "\xCA\xEE\xED", "\xCF\xF0\xEE", "\xC5\xF1", "\xD2\xE5\xF1", "\xEA\xEE",  // Кон Про Ес Тес ко
        "En", "x", "",
    };
    std::ostringstream what;
    const char* pszStart = kStarts[rng() % 8];
    what << "complete \"" << pszStart << "\"";
    Type(pszStart);
    if (rng() % 2) {
        what << " ctrl+space";
        Key(VK_SPACE, KM_CONTROL);
    }
    for (int n = (int)(rng() % 4); n > 0; --n) {
        what << " down";
        Key(VK_DOWN);
    }
    static const UINT kTake[] = {VK_RETURN, VK_TAB, VK_ESCAPE};
    UINT vk = kTake[rng() % 3];
    what << " key " << vk;
    Key(vk);
    return what.str();
}

// A line of a collapsed block's body, or -1 when nothing is collapsed.
int LineInCollapsedBlock(std::mt19937& rng, const TextWindow& w, int* pHeader)
{
    std::vector<int> collapsed = CollapsedLines(w.hSci);
    if (collapsed.empty())
        return -1;
    int header = collapsed[rng() % collapsed.size()];
    int last = (int)Sci(w.hSci, SCI_GETLASTCHILD, (uptr_t)header, -1);
    if (pHeader)
        *pHeader = header;
    if (last <= header)
        return header;
    return header + 1 + (int)(rng() % (unsigned)(last - header));
}

// The steps that aim at folds: edits and commands where blocks are
// collapsed, and clicks that scroll the view.
std::string FoldStep(std::mt19937& rng, const TextWindow& w)
{
    std::ostringstream what;
    const int nLines = w.doc->GetLineCount();
    switch (rng() % 5) {
    case 0: {
        // A replacement inside a collapsed block (a collapse first when
        // nothing is collapsed).
        int line = LineInCollapsedBlock(rng, w, nullptr);
        if (line < 0) {
            Command(20066);
            what << "collapse all, then ";
            line = LineInCollapsedBlock(rng, w, nullptr);
            if (line < 0)
                return what.str() + "nothing collapsed";
        }
        int len = w.doc->GetLineLength(line);
        CPoint a((int)(rng() % (unsigned)(len + 1)), line);
        CPoint b = a;
        if (rng() % 3 == 0 && line + 1 < nLines)
            b = CPoint(0, line + 1 + (int)(rng() % 3));
        std::string text = rng() % 2 ? std::string("x\r\n") : RandomInsert(rng);
        what << "host replace in a collapsed block (" << a.y << ":" << a.x << ")-(" << b.y << ":" << b.x << ") "
             << text.size();
        w.doc->SetSel(a, b);
        w.doc->Replace(text.c_str());
        break;
    }
    case 1: {
        // A line break on a collapsed header.
        int header = -1;
        if (LineInCollapsedBlock(rng, w, &header) < 0)
            return "no collapsed header";
        int len = w.doc->GetLineLength(header);
        CPoint at(rng() % 2 ? len : (int)(rng() % (unsigned)(len + 1)), header);
        what << "host line break on collapsed header (" << at.y << ":" << at.x << ")";
        w.doc->SetSel(at, at);
        w.doc->Replace(rng() % 2 ? "\r\n" : "\r\n\t");
        break;
    }
    case 2: {
        // A fold command with the caret on a hidden line, put there by an
        // empty host replacement.
        std::vector<int> hidden;
        for (int l = 0; l < nLines; ++l)
            if (!Sci(w.hSci, SCI_GETLINEVISIBLE, (uptr_t)l))
                hidden.push_back(l);
        static const UINT kCmds[] = {20065, 20066, 20067, 20068};
        UINT id = kCmds[rng() % 4];
        if (!hidden.empty()) {
            int line = hidden[rng() % hidden.size()];
            CPoint at((int)(rng() % (unsigned)(w.doc->GetLineLength(line) + 1)), line);
            w.doc->SetSel(at, at);
            w.doc->Replace("");
            what << "caret to hidden (" << at.y << ":" << at.x << "), ";
        }
        what << "fold command " << id;
        Command(id);
        break;
    }
    default: {
        // A margin click far from the top of the view: it scrolls there.
        int first = (int)Sci(w.hSci, SCI_DOCLINEFROMVISIBLE, (uptr_t)Sci(w.hSci, SCI_GETFIRSTVISIBLELINE));
        int line = (first + 40 + (int)(rng() % 200)) % nLines;
        bool ctrl = rng() % 3 == 0;
        int margin = rng() % 4 == 0 ? 1 : 2;
        if (!Sci(w.hSci, SCI_GETLINEVISIBLE, (uptr_t)line))
            line = first;
        what << "scrolling margin " << margin << " click " << line << (ctrl ? " ctrl" : "");
        ClickMargin(w, margin, line, ctrl && margin == 2);
        break;
    }
    }
    return what.str();
}

// One random step; returns what it did, for the report of a divergence.
std::string Step(std::mt19937& rng, const TextWindow& w, Generator gen)
{
    if (g_bWithCompletion && rng() % 8 == 0)
        return CompletionStep(rng);
    if (gen == kFolds && rng() % 100 < 15)
        return FoldStep(rng, w);
    std::ostringstream what;
    unsigned kind = rng() % 100;
    if (kind < 30) {
        // A burst of characters with no paint in between.
        int n = 1 + (int)(rng() % 4);
        what << "type";
        for (int i = 0; i < n; ++i) {
            int ch = RandomChar(rng);
            what << " " << ch;
            TypeChar(ch);
        }
    } else if (kind < 36) {
        static const UINT kKeys[] = {VK_RETURN, VK_TAB, VK_TAB};
        UINT vk = kKeys[rng() % 3];
        UINT mods = vk == VK_TAB && rng() % 3 == 0 ? KM_SHIFT : 0;
        what << "key " << vk << "/" << mods;
        Key(vk, mods);
    } else if (kind < 46) {
        UINT vk = rng() % 2 ? VK_BACK : VK_DELETE;
        UINT mods = rng() % 3 == 0 ? KM_CONTROL : 0;
        what << "delete " << vk << "/" << mods;
        Key(vk, mods);
    } else if (kind < 64) {
        static const UINT kNav[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
        UINT vk = kNav[rng() % 8];
        UINT mods = (rng() % 3 == 0 ? KM_SHIFT : 0) | (rng() % 4 == 0 ? KM_CONTROL : 0);
        int n = 1 + (int)(rng() % 3);
        what << "nav " << vk << "/" << mods << " x" << n;
        for (int i = 0; i < n; ++i)
            Key(vk, mods);
    } else if (kind < 70) {
        std::string text = RandomInsert(rng);
        QGuiApplication::clipboard()->setText(tp::FromCp1251(text.data(), (int)text.size()));
        what << "paste";
        Key('V', KM_CONTROL);
    } else if (kind < 73) {
        what << "cut";
        Key('X', KM_CONTROL);
    } else if (kind < 81) {
        CPoint a = RandomPoint(rng, w.doc), b = RandomPoint(rng, w.doc);
        std::string text = RandomInsert(rng);
        what << "host replace (" << a.y << ":" << a.x << ")-(" << b.y << ":" << b.x << ") " << text.size();
        w.doc->SetSel(a, b);
        w.doc->Replace(text.c_str());
    } else if (kind < 82) {
        what << "host set text";
        w.doc->SetText(RandomText(rng, kPlain).c_str());
    } else if (kind < 88) {
        bool undo = rng() % 3 != 0;
        what << (undo ? "undo" : "redo");
        Key(undo ? 'Z' : 'Y', KM_CONTROL);
    } else if (kind < 93) {
        int line = (int)(rng() % (unsigned)w.doc->GetLineCount());
        bool ctrl = rng() % 3 == 0;
        what << "fold click " << line << (ctrl ? " ctrl" : "");
        ClickMargin(w, 2, line, ctrl);
    } else if (kind < 95) {
        static const UINT kCmds[] = {20065, 20066, 20067, 20068};
        UINT id = kCmds[rng() % 4];
        what << "fold command " << id;
        Command(id);
    } else if (kind < 98) {
        int line = (int)(rng() % (unsigned)w.doc->GetLineCount());
        what << "bookmark click " << line;
        ClickMargin(w, 1, line);
    } else {
        int line = (int)(rng() % (unsigned)w.doc->GetLineCount());
        what << "host bookmark " << line;
        w.doc->SetBookMark(line, !w.doc->IsSetBookMark(line));
    }
    return what.str();
}

// Steps of the editing help, from a generator of their own: the comment
// toggle by its key (Ctrl+K) and by its command, over random selections,
// and the host's replace-all through its dialog.
std::string EditingHelpStep(std::mt19937& rng, const TextWindow& w)
{
    std::ostringstream what;
    unsigned kind = rng() % 3;
    if (kind < 2) {
        CPoint a = RandomPoint(rng, w.doc), b = rng() % 2 ? a : RandomPoint(rng, w.doc);
        what << "comment toggle (" << a.y << ":" << a.x << ")-(" << b.y << ":" << b.x << ")"
             << (kind ? " command" : " key");
        w.editor->MoveCaret(a, b, TRUE);
        if (rng() % 2)
            Paint(w);
        if (kind)
            Command(20090);
        else
            Key('K', KM_CONTROL);
        return what.str();
    }
    // A piece of a line as the text to find, a short text to put instead.
    CPoint at = RandomPoint(rng, w.doc);
    CString line;
    w.doc->GetLine(at.y, line);
    std::string find = std::string((LPCSTR)line).substr((size_t)std::min(at.x, line.GetLength()), 1 + rng() % 3);
    if (find.empty())
        find = "x";
    std::string with = rng() % 3 ? std::string(1, (char)RandomChar(rng)) : std::string();
    bool bCase = rng() % 2, bWhole = rng() % 3 == 0;
    what << "replace all [" << find << "] -> [" << with << "]" << (bCase ? " case" : "") << (bWhole ? " word" : "");
    bool opened = false;
    tp::SetModalHook([&](HWND dlg) {
        if (opened)
            return;
        opened = true;
        ::SetDlgItemTextA(dlg, 1001, find.c_str());
        ::SetDlgItemTextA(dlg, 1007, with.c_str());
        ::CheckDlgButton(dlg, 1002, bCase ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(dlg, 1003, bWhole ? BST_CHECKED : BST_UNCHECKED);
        ::SendMessageA(::GetDlgItem(dlg, 1009), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(dlg, 2), BM_CLICK, 0, 0);
    });
    Key('H', KM_CONTROL);
    Pump();
    tp::SetModalHook(nullptr);
    ViewHost::TakeBoxes();  // "not found"
    return what.str();
}

void DumpState(const TextWindow& w)
{
    std::string t = ControlText(w.hSci);
    fprintf(stderr, "text [");
    fwrite(t.data(), 1, t.size(), stderr);
    fprintf(stderr, "]\n");
    int lines = (int)Sci(w.hSci, SCI_GETLINECOUNT);
    for (int l = 0; l < lines; ++l)
        fprintf(stderr, "line %d level %x visible %d expanded %d\n", l, (int)Sci(w.hSci, SCI_GETFOLDLEVEL, l),
                (int)Sci(w.hSci, SCI_GETLINEVISIBLE, l), (int)Sci(w.hSci, SCI_GETFOLDEXPANDED, l));
    CPoint a, b;
    ControlSel(w.hSci, a, b);
    fprintf(stderr, "sel %d:%d-%d:%d\n", a.y, a.x, b.y, b.x);
}

void ReportHiddenLines(const TextWindow& w)
{
    int lines = (int)Sci(w.hSci, SCI_GETLINECOUNT);
    for (int l = 0; l < lines; ++l) {
        if (Sci(w.hSci, SCI_GETLINEVISIBLE, l))
            continue;
        bool open = true;
        for (int p = (int)Sci(w.hSci, SCI_GETFOLDPARENT, l); p >= 0; p = (int)Sci(w.hSci, SCI_GETFOLDPARENT, p))
            open = open && Sci(w.hSci, SCI_GETFOLDEXPANDED, p);
        if (open) {
            fprintf(stderr, "line %d hidden under open folds\n", l);
            return;
        }
    }
}

// Runs one seed for nSteps steps; false (with a failure naming the seed and
// the step) at the first divergence.
bool RunSeed(int seed, int nSteps, bool bTrace, int nDumpAt, Generator gen = kFolds, bool bEditingHelp = false)
{
    std::mt19937 rng((unsigned)seed);
    std::mt19937 help((unsigned)seed * 7919u + 1u);
    const std::string rel = "random" + std::to_string(seed) + ".txt";
    WriteConfigFile(rel, RandomText(rng, gen));
    TextWindow w = OpenText(ViewHost::ConfigDir() + "/" + rel);
    EXPECT_TRUE(w.IsPluginView());
    if (!w.IsPluginView())
        return false;
    Paint(w);
    EXPECT_TRUE(InSync(w)) << "seed " << seed << " at open";
    std::deque<std::string> recent;
    bool ok = true;
    for (int step = 1; step <= nSteps && ok; ++step) {
        if (step == nDumpAt)
            DumpState(w);
        recent.push_back(Step(rng, w, gen));
        if (bEditingHelp && help() % 100 < 8)
            recent.push_back(EditingHelpStep(help, w));
        if (recent.size() > 8)
            recent.pop_front();
        if (bTrace) {
            fprintf(stderr, "seed %d step %d: %s\n", seed, step, recent.back().c_str());
            ReportHiddenLines(w);
        }
        Pump();
        Paint(w);
        ::testing::AssertionResult same = InSync(w);
        if (same)
            same = FoldsConsistent(w.hSci);
        if (!same) {
            if (bTrace)
                DumpState(w);
            std::string log;
            for (const std::string& s : recent)
                log += "\n  " + s;
            ADD_FAILURE() << "seed " << seed << " step " << step << ": " << same.message() << "\nlast steps:" << log
                          << "\nreplay: TP_RANDOM_FIRST_SEED=" << seed << " TP_RANDOM_SEEDS=1 TP_RANDOM_STEPS=" << step;
            ok = false;
        }
    }
    for (const tp::MessageBoxRecord& box : ViewHost::TakeBoxes())
        ADD_FAILURE() << "seed " << seed << ": message box " << box.text;
    CloseFrame(w.frame);
    ViewHost::TakeBoxes();  // the question whether to save
    return ok;
}

TEST(RandomEdits, BothCopiesStayEqual)
{
    const int nSeeds = EnvInt("TP_RANDOM_SEEDS", 20);
    const int nSteps = EnvInt("TP_RANDOM_STEPS", 2000);
    const int nFirst = EnvInt("TP_RANDOM_FIRST_SEED", 1);
    // TP_RANDOM_TRACE=1 prints every step as it is made (and lines left
    // hidden under open folds); TP_RANDOM_DUMP_AT=N prints the control's
    // text, fold levels and selection before step N.
    const bool bTrace = EnvInt("TP_RANDOM_TRACE", 0) != 0;
    const int nDumpAt = EnvInt("TP_RANDOM_DUMP_AT", 0);
    for (int seed = nFirst; seed < nFirst + nSeeds; ++seed)
        if (!RunSeed(seed, nSteps, bTrace, nDumpAt, kFolds, true))
            break;
}

// Completions among the other steps: what the list writes is typed through
// the key split like any other word.
TEST(RandomEdits, BothCopiesStayEqualWithCompletions)
{
    const int nSeeds = EnvInt("TP_RANDOM_SEEDS", 20) / 4 + 1;
    const int nSteps = EnvInt("TP_RANDOM_STEPS", 2000);
    const int nFirst = EnvInt("TP_RANDOM_FIRST_SEED", 1);
    g_bWithCompletion = true;
    for (int seed = nFirst; seed < nFirst + nSeeds; ++seed)
        if (!RunSeed(seed, nSteps, false, 0))
            break;
    g_bWithCompletion = false;
}

// Runs that once went wrong: a host replacement over lines hidden in folds
// that collapsed while the range was deleted (seed 58), a line left hidden
// at the top after a deletion (seed 10), lines left hidden when a fold's end
// moved (seed 12); with the fold steps, a line that joined a block hidden
// inside a collapsed one when the lexer raised its level (seed 1), a header
// left collapsed over lines shown while the levels below it were old (seed
// 8), a bookmark that an unchanged replacement of two lines moved (seed 13),
// a hidden line after the end of a collapsed block with a level no header
// opens (seed 1004), a selection from a hidden line replaced by a typed key,
// which left the joined line visible inside the collapsed block (seed 43).
TEST(RandomEdits, RunsThatOnceDiverged)
{
    const struct { int seed, steps; Generator gen; } runs[] = {
        {58, 1181, kPlain}, {10, 1940, kPlain}, {12, 510, kPlain},
        {1, 631, kFolds}, {8, 1077, kFolds}, {13, 1877, kFolds}, {1004, 5186, kFolds}, {43, 53, kFolds},
    };
    for (const auto& r : runs)
        EXPECT_TRUE(RunSeed(r.seed, r.steps, false, 0, r.gen)) << "seed " << r.seed;
}

}  // namespace
