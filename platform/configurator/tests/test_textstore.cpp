/*
 * Drives the text store through its public calls and compares the outcome with something known:
 * literal strings, remembered earlier states, a flat std::string edited in parallel, or a live
 * Scintilla control given the same edits. Positions are line and column pairs counted in bytes,
 * with line ends outside the columns, so the tests convert between these pairs and flat offsets.
 * Edits go through Replace, undo and redo walk back over them, and bookmarks are expected to
 * follow their lines. The random tests use fixed seeds, so a failing round or step can be reached
 * again.
 */
#include "tp/textstore.h"
#include "tp/configmodel.h"

#include <gtest/gtest.h>
#include <Qsci/qsciscintillabase.h>
#include <tp/qtwin.h>

#include <filesystem>
#include <random>
#include <cstring>
#include <unistd.h>

using tp::TextPos;
using tp::TextStore;

// Passes the size explicitly instead of relying on a terminator, so text with NUL bytes reaches
// the store whole.
static TextStore Loaded(const std::string& s)
{
    TextStore t;
    t.Load(s.data(), s.size());
    return t;
}

// Spells CR and LF out as visible escapes, since a failure message with raw breaks would not show
// which kind of line end was involved.
static std::string Escaped(const std::string& s)
{
    std::string out;
    for (char c : s) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return "\"" + out + "\"";
}

// Takes the length from the string and drops the end position that Replace returns, for tests that
// check just the resulting text or marks.
static void Put(TextStore& t, TextPos a, TextPos b, const std::string& s) { t.Replace(a, b, s.data(), s.size()); }

TEST(TextStore, LoadGetTextIsByteForByte)
{
    // CRLF lines, lone CR and LF inside lines, CP1251 bytes, trailing break,
    // empty text, NUL bytes.
    const std::string cases[] = {
        "",
        "\r\n",
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xD2\xE5\xF1\xF2()\r\n\t\xC0 = 1;\r\n\xCA\xEE\xED\xE5\xF6\r\n",
        "a\nb\rc\r\n\r\n\r",
        std::string("x\0y\r\nz", 6),
    };
    for (const std::string& s : cases) {
        TextStore t = Loaded(s);
        EXPECT_EQ(t.GetText(), s);
        EXPECT_EQ(t.GetLength(), s.size());
        EXPECT_FALSE(t.IsModified());
    }
    // Lines end at CR LF, LF and CR, each line keeping its own line end.
    struct Lines { const char* text; std::vector<std::string> lines; };
    // A CR pairs only with an LF directly after it. So "\n\r" is two breaks and gives three empty
    // lines, while in "x\r\r\ny" the first CR stands alone and the second joins the LF, giving
    // "x", "" and "y".
    const Lines split[] = {
        {"a\nb\rc\r\n\r\n\r", {"a", "b", "c", "", "", ""}},
        {"\n\r", {"", "", ""}},
        {"x\r\r\ny\n\nz", {"x", "", "y", "", "z"}},
        {"only LF\nlines\n", {"only LF", "lines", ""}},
    };
    for (const Lines& c : split) {
        TextStore t = Loaded(c.text);
        ASSERT_EQ(t.LineCount(), (int)c.lines.size()) << c.text;
        for (int l = 0; l < t.LineCount(); ++l) EXPECT_EQ(std::string(t.Line(l)), c.lines[l]) << c.text << " line " << l;
        // Line() leaves the line end out, so the loop above cannot tell a kept LF from one turned
        // into CR LF; the whole text can.
        EXPECT_EQ(t.GetText(), c.text);
    }
    // Typing after a lone LF or CR, and a CR typed before an LF that makes
    // one line end of the two.
    TextStore t = Loaded("a\nb\rc");
    // Column 1 is the end of line "b", so the character has to land before that line's CR, not
    // after it.
    Put(t, {1, 1}, {1, 1}, "!");
    Put(t, {2, 1}, {2, 1}, "?");
    EXPECT_EQ(t.GetText(), "a\nb!\rc?");
    Put(t, {0, 1}, {0, 1}, "\r");
    EXPECT_EQ(t.LineCount(), 3);
    EXPECT_EQ(t.GetText(), "a\r\nb!\rc?");
}

TEST(TextStore, ReplaceAcrossLinesAndClamping)
{
    // The last field is the position just after the inserted text, in coordinates of the result.
    // Putting "\r\n\r\nz" at the end of "abc" adds two lines and one character, hence {2, 1}.
    struct Case { const char* text; TextPos a, b; const char* with; const char* expect; TextPos end; };
    const Case cases[] = {
        {"abc", {0, 1}, {0, 2}, "XY", "aXYc", {0, 3}},
        {"abc\r\ndef", {0, 2}, {1, 1}, "", "abef", {0, 2}},
        {"abc\r\ndef", {1, 1}, {0, 2}, "-", "ab-ef", {0, 3}},          // reversed points
        {"abc", {0, 3}, {0, 3}, "\r\n\r\nz", "abc\r\n\r\nz", {2, 1}},
        {"a\r\nb\r\nc", {0, 1}, {2, 0}, "1\r\n2", "a1\r\n2c", {1, 1}},
        {"ab", {5, 9}, {7, 0}, "!", "ab!", {0, 3}},                    // past the end: clamped
        {"ab\r\ncd", {0, 99}, {1, 0}, "", "abcd", {0, 2}},              // column past the line
    };
    for (const Case& c : cases) {
        // In the clamping rows, {5, 9} and {7, 0} both fall back to {0, 2}, the end of "ab", so
        // "!" is appended and the end is {0, 3}. Column 99 becomes 2, so the deletion up to {1, 0}
        // removes nothing but the line break.
        TextStore t = Loaded(c.text);
        TextPos end = t.Replace(c.a, c.b, c.with, strlen(c.with));
        EXPECT_EQ(t.GetText(), c.expect) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
        EXPECT_TRUE(t.IsModified());
    }
}

TEST(TextStore, UndoRedoRestoreEveryStateAndModifiedFlag)
{
    TextStore t = Loaded("first\r\nsecond");
    std::vector<std::string> states{t.GetText()};
    Put(t, {0, 5}, {0, 5}, "\r\nnew line");
    states.push_back(t.GetText());
    Put(t, {0, 0}, {1, 3}, "");
    states.push_back(t.GetText());
    // {9, 9} lies past the last line and is clamped to the end of the text, which makes this a
    // replacement of everything.
    Put(t, {0, 0}, {9, 9}, "whole\r\ntext");
    states.push_back(t.GetText());

    for (int i = 3; i > 0; --i) {
        ASSERT_TRUE(t.CanUndo());
        t.ApplyUndo();
        EXPECT_EQ(t.GetText(), states[i - 1]);
    }
    // Three edits give exactly three steps. Loading is not undoable, and being back at the loaded
    // text counts as unmodified.
    EXPECT_FALSE(t.CanUndo());
    EXPECT_FALSE(t.IsModified());
    for (int i = 1; i <= 3; ++i) {
        t.ApplyRedo();
        EXPECT_EQ(t.GetText(), states[i]);
    }
    EXPECT_FALSE(t.CanRedo());

    // Save point in the middle: undo to it clears the flag; a new edit after
    // undoing past it makes it unreachable.
    t.ApplyUndo();
    // The saved state is states[2], after one undo from the last state.
    t.SetSavePoint();
    EXPECT_FALSE(t.IsModified());
    t.ApplyRedo();
    EXPECT_TRUE(t.IsModified());
    t.ApplyUndo();
    EXPECT_FALSE(t.IsModified());
    t.ApplyUndo();
    // The store is now at states[1], one step before the save point. This edit discards the redo
    // steps that led back to it, so undoing "x" returns to states[1] and the text still counts as
    // modified.
    Put(t, {0, 0}, {0, 0}, "x");
    EXPECT_FALSE(t.CanRedo());
    t.ApplyUndo();
    EXPECT_TRUE(t.IsModified());
}

TEST(TextStore, TypingMergesIntoOneUndoStepUntilABreak)
{
    TextStore t = Loaded("");
    for (char c : std::string("abc")) Put(t, {0, (int)t.Line(0).size()}, {0, (int)t.Line(0).size()}, std::string(1, c));
    Put(t, {0, 3}, {0, 3}, "\r\n");
    Put(t, {1, 0}, {1, 0}, "d");
    // Three undos are expected for five insertions: "d", then the line break as a step of its own,
    // then "abc" in one go.
    t.ApplyUndo();
    EXPECT_EQ(t.GetText(), "abc\r\n");
    t.ApplyUndo();
    EXPECT_EQ(t.GetText(), "abc");
    t.ApplyUndo();
    EXPECT_EQ(t.GetText(), "");
    // A typed character away from the last one starts a new step.
    t = Loaded("xy");
    Put(t, {0, 2}, {0, 2}, "1");
    Put(t, {0, 0}, {0, 0}, "2");
    t.ApplyUndo();
    EXPECT_EQ(t.GetText(), "xy1");
}

TEST(TextStore, BookmarksMoveWithTheirLinesAndWalkWraps)
{
    TextStore t = Loaded("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5");
    t.SetBookmark(1, true);
    t.SetBookmark(4, true);
    EXPECT_EQ(t.NextBookmark(-1), 1);
    EXPECT_EQ(t.NextBookmark(1), 4);
    EXPECT_EQ(t.NextBookmark(4), 1);  // wraps to the first
    EXPECT_EQ(t.PrevBookmark(1), 4);
    // Two lines inserted above: marks follow their text.
    Put(t, {0, 2}, {0, 2}, "\r\nA\r\nB");
    EXPECT_TRUE(t.IsBookmark(3));
    EXPECT_TRUE(t.IsBookmark(6));
    EXPECT_FALSE(t.IsBookmark(1));
    // A break typed at the start of a marked line pushes the mark down.
    Put(t, {3, 0}, {3, 0}, "\r\n");
    EXPECT_TRUE(t.IsBookmark(4));
    EXPECT_FALSE(t.IsBookmark(3));
    // Deleting a line break: the marks of the line that goes join the line
    // it is joined to.
    Put(t, {6, 2}, {7, 0}, "");
    EXPECT_TRUE(t.IsBookmark(6));
    EXPECT_FALSE(t.IsBookmark(7));
    EXPECT_EQ(t.GetText(), "l0\r\nA\r\nB\r\n\r\nl1\r\nl2\r\nl3l4\r\nl5");
    EXPECT_EQ(t.NextBookmark(6), 4);  // wraps
    t.SetBookmark(6, false);
    EXPECT_EQ(t.NextBookmark(4), 4);  // the only one: not above the start ends a walk
    t.SetBookmark(4, false);
    EXPECT_EQ(t.NextBookmark(-1), -1);
}

TEST(TextStore, RandomEditsMatchAFlatStringModel)
{
    std::mt19937 rng(1234);
    std::string model = "\xD1\xF2\xF0\xEE\xEA\xE0\r\nline\r\n\r\nend";
    TextStore t = Loaded(model);
    auto offsetOf = [&](TextPos p) {
        size_t off = 0;
        // Counting 2 bytes per line end holds because the starting text and the pieces contain
        // breaks only as CR LF, and no edit can start or end inside a pair.
        for (int l = 0; l < p.line; ++l) off += t.Line(l).size() + 2;
        return off + p.col;
    };
    const char* pieces[] = {"", "x", "\r\n", "ab\r\ncd", "\r\n\r\n", "\xC0\xC1"};
    std::vector<std::string> history{model};
    std::vector<bool> recorded{false};
    for (int step = 0; step < 400; ++step) {
        int l1 = rng() % t.LineCount(), l2 = rng() % t.LineCount();
        // The added 1 lets a column equal the line's length, so edits at the end of a line are
        // drawn too.
        TextPos a(l1, rng() % (t.Line(l1).size() + 1)), b(l2, rng() % (t.Line(l2).size() + 1));
        if (b < a) std::swap(a, b);
        const char* with = pieces[rng() % 6];
        // Both offsets must be taken before the store is changed, because offsetOf reads the
        // store's own lines.
        size_t oa = offsetOf(a), ob = offsetOf(b);
        model.replace(oa, ob - oa, with);
        t.Replace(a, b, with, strlen(with));
        // Without this, neighbouring one-character insertions could merge into one undo step, and
        // the walk back through history would no longer match edit for edit.
        t.BreakUndoGroup();
        history.push_back(model);
        // Kept index for index with history; entry 0 is the loaded text and is never looked at.
        recorded.push_back(!(a == b && !*with));
        ASSERT_EQ(t.GetText(), model) << "step " << step;
    }
    for (size_t i = history.size() - 1; i > 0; --i) {
        if (!recorded[i]) continue;  // an empty edit records nothing
        t.ApplyUndo();
        ASSERT_EQ(t.GetText(), history[i - 1]);
    }
}

TEST(TextStore, SampleModulesRoundTripThroughAFile)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path tmp = fs::temp_directory_path() / ("tp_store_" + std::to_string(getpid()));
    fs::create_directories(tmp);
    for (const char* rel : {"Global.txt", "Forms/Contractors.txt", "Scripts/Export.vbs"}) {
        std::string bytes;
        ASSERT_TRUE(tp::ReadFileBytes(std::string(TP_SAMPLES_DIR) + "/" + rel, bytes)) << rel;
        TextStore t = Loaded(bytes);
        std::string out = (tmp / "copy.txt").string();
        ASSERT_TRUE(tp::WriteFileBytes(out, t.GetText()));
        std::string back;
        ASSERT_TRUE(tp::ReadFileBytes(out, back));
        EXPECT_EQ(back, bytes) << rel;
    }
    // The parent directories do not exist, so the write has to report failure rather than create
    // them.
    EXPECT_FALSE(tp::WriteFileBytes((tmp / "no/such/dir/f.txt").string(), "x"));
    fs::remove_all(tmp);
}

// The same edits in the store and in a real Scintilla (QScintilla), from
// texts full of lone CRs and LFs: after every edit both have the same lines
// and the same marked lines. The edits are replacements at places outside a
// CR LF (where a caret can be), undo steps and whole-text replacements.
TEST(TextStore, LinesAndBookmarksFollowTheEditingComponent)
{
    typedef QsciScintillaBase Q;
    // Qt needs its application object before a widget such as the control below can be
    // constructed.
    tp::EnsureApplication();
    QsciScintillaBase sci;
    // Code page 0 is single-byte mode: positions then match the byte columns of the store, and
    // high bytes are not combined into characters.
    sci.SendScintilla(Q::SCI_SETCODEPAGE, 0L);
    // The control's own undo is not used; undo steps are taken from the store and replayed as
    // ordinary replacements.
    sci.SendScintilla(Q::SCI_SETUNDOCOLLECTION, 0L);
    auto sciText = [&]() {
        const char* p = (const char*)sci.SendScintilla(Q::SCI_GETCHARACTERPOINTER);
        return std::string(p, (size_t)sci.SendScintilla(Q::SCI_GETLENGTH));
    };
    auto sciReplace = [&](long a, long b, const std::string& with) {
        sci.SendScintilla(Q::SCI_SETTARGETRANGE, a, b);
        sci.SendScintilla(Q::SCI_REPLACETARGET, (unsigned long)with.size(), with.c_str());
    };
    auto sciPos = [&](TextPos p) { return (long)sci.SendScintilla(Q::SCI_POSITIONFROMLINE, (unsigned long)p.line) + p.col; };
    // The inverse of sciPos. It reads the control's current line table, so it is valid only for
    // the text as it stands at the call.
    auto hostPos = [&](long pos) {
        int line = (int)sci.SendScintilla(Q::SCI_LINEFROMPOSITION, (unsigned long)pos);
        return TextPos(line, (int)(pos - sci.SendScintilla(Q::SCI_POSITIONFROMLINE, (unsigned long)line)));
    };
    const char* pieces[] = {"", "a", "bc", "\r", "\n", "\r\n", "\n\r", "x\r\ny", "\r\n\r\n", "\r\r", "\n\n"};
    const int kPieces = sizeof(pieces) / sizeof(pieces[0]);
    std::mt19937 rng(2024);
    for (int round = 0; round < 100; ++round) {
        std::string text;
        for (int i = 0; i < 25; ++i) text += pieces[rng() % kPieces];
        sci.SendScintilla(Q::SCI_SETTEXT, 0UL, text.c_str());
        TextStore t = Loaded(text);
        for (int step = 0; step < 120; ++step) {
            // Kinds 0 to 2 set or clear a bookmark, 3 undoes, 4 replaces the whole text, and the
            // rest replace a range. Kind 3 falls through to a range replacement when there is
            // nothing to undo.
            int kind = rng() % 12;
            std::string before = sciText(), marks, did;
            for (int l = 0; l < (int)sci.SendScintilla(Q::SCI_GETLINECOUNT); ++l)
                if (sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)l) & 1) marks += std::to_string(l) + " ";
            int lines = (int)sci.SendScintilla(Q::SCI_GETLINECOUNT);
            if (kind < 3) {
                int line = rng() % lines;
                bool on = rng() % 3 != 0;
                // A bookmark is on or off; the control may hold marker 0 more than
                // once on a line (after two marked lines are joined).
                if (on && !(sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)line) & 1))
                    sci.SendScintilla(Q::SCI_MARKERADD, (unsigned long)line, 0L);
                while (!on && (sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)line) & 1))
                    sci.SendScintilla(Q::SCI_MARKERDELETE, (unsigned long)line, 0L);
                t.SetBookmark(line, on);
            } else if (kind == 3 && t.CanUndo()) {
                // Read before ApplyUndo, while the step is still pending. Its start and end refer
                // to the text before the undo, which the control also holds at this moment.
                TextStore::Step s = t.PeekUndo();
                sciReplace(sciPos(s.start), sciPos(s.end), s.text);
                did = "undo [" + std::to_string(sciPos(s.start)) + "," + std::to_string(sciPos(s.end)) + ") by " + Escaped(s.text);
                t.ApplyUndo();
            } else if (kind == 4) {
                std::string with = std::string(pieces[rng() % kPieces]) + pieces[rng() % kPieces];
                sci.SendScintilla(Q::SCI_SETTEXT, 0UL, with.c_str());
                // The line number is far past the end and is clamped, so the range covers
                // everything. Using Replace rather than Load keeps this an edit that a later undo
                // step can take back.
                t.Replace(TextPos(0, 0), TextPos(1 << 30, 0), with.data(), with.size());
            } else {
                long len = (long)text.size(), a = len ? rng() % (len + 1) : 0, b = len ? rng() % (len + 1) : 0;
                std::string cur = sciText();
                // Moves a position between CR and LF back before the CR: in "a\r\nb", 2 becomes 1.
                // The store has no column there and would clamp, while the control would split the
                // pair, and the two texts would part.
                auto outsideCrLf = [&](long p) { return p > 0 && p < (long)cur.size() && cur[p - 1] == '\r' && cur[p] == '\n' ? p - 1 : p; };
                a = outsideCrLf(std::min(a, (long)cur.size()));
                b = outsideCrLf(std::min(b, (long)cur.size()));
                if (b < a) std::swap(a, b);
                std::string with = pieces[rng() % kPieces];
                // Converted before the control is edited, since its line starts shift with the
                // replacement.
                TextPos pa = hostPos(a), pb = hostPos(b);
                sciReplace(a, b, with);
                did = "[" + std::to_string(a) + "," + std::to_string(b) + ") by " + Escaped(with);
                t.Replace(pa, pb, with.data(), with.size());
            }
            text = sciText();
            ASSERT_EQ(t.GetText(), text) << "round " << round << " step " << step;
            ASSERT_EQ(t.LineCount(), (int)sci.SendScintilla(Q::SCI_GETLINECOUNT)) << "round " << round << " step " << step;
            for (int l = 0; l < t.LineCount(); ++l) {
                long s = (long)sci.SendScintilla(Q::SCI_POSITIONFROMLINE, (unsigned long)l);
                // This position excludes the line end characters, just as Line() does, so the two
                // pieces can be compared directly.
                long e = (long)sci.SendScintilla(Q::SCI_GETLINEENDPOSITION, (unsigned long)l);
                ASSERT_EQ(std::string(t.Line(l)), text.substr(s, e - s)) << "round " << round << " step " << step << " line " << l;
                // Bit 0 of the mask stands for marker 0. It is set whether the line holds that
                // marker once or several times, which matches a bookmark being on or off.
                bool marked = (sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)l) & 1) != 0;
                ASSERT_EQ(t.IsBookmark(l), marked) << "round " << round << " step " << step << " line " << l << ": "
                                                   << Escaped(before) << " marked " << marks << "kind " << kind << " " << did;
            }
        }
    }
}
