/*
 * Feeds script text to tp::ParseScript and checks the commands or the error that come back; no
 * host is needed. Scripts are UTF-8, while the parsed text is expected in Windows-1251, which is
 * why the expected strings are written as byte escapes. The tests cover well-formed lines,
 * malformed lines and the syntax of numbers. Each parse starts with a fresh list and error string,
 * and a failed one must name its line and leave the list empty.
 */
#include "tp/script.h"

#include <gtest/gtest.h>

using tp::ScriptCommand;

TEST(Script, ParsesEveryCommand)
{
    const std::string text =
        "# comment\n"
        "\n"
        "open Глобальный модуль  \r\n"
        "activate Scripts/report.js\n"
        "type Если а{Enter}{Tab}x{Ctrl+Z}{Shift+End}{{}{}}{Back}\n"
        "command 33908\n"
        "margin-click 2 14 ctrl\n"
        "margin-click 1 0\n"
        "host-replace 1 2 3 4 a b\\r\\n\\tЯ\\\\\n"
        "host-settext \n"
        "host-bookmark 5 on\n"
        "host-select 0 0 2 7\n"
        "save\n"
        "close\n"
        "screenshot /tmp/a b.png\n"
        "dump out.json\n";
    std::vector<ScriptCommand> cmds;
    std::string err;
    ASSERT_TRUE(tp::ParseScript(text, cmds, err)) << err;
    ASSERT_EQ(cmds.size(), 14u);
    EXPECT_EQ(cmds[0].verb, ScriptCommand::Open);
    EXPECT_EQ(cmds[0].line, 3);
    // The two trailing spaces and the carriage return are gone, while the space inside the name
    // stays.
    EXPECT_EQ(cmds[0].text, "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC");
    EXPECT_EQ(cmds[1].arg, "Scripts/report.js");

    const auto& keys = cmds[2].keys;
    // Neighbouring characters join into one text key. The escapes {{} and {}} join as well, giving
    // the single text "{}", so the line makes eight keys.
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_TRUE(keys[0].isText);
    EXPECT_EQ(keys[0].text, "\xC5\xF1\xEB\xE8 \xE0");
    EXPECT_EQ(keys[1].vk, 0x0Du);
    EXPECT_EQ(keys[1].ch, 0x0D);
    EXPECT_EQ(keys[2].ch, 0x09);
    EXPECT_EQ(keys[3].text, "x");
    EXPECT_EQ(keys[4].vk, (unsigned)'Z');
    EXPECT_EQ(keys[4].mods, 2u);
    // Ctrl with a letter gives the control character: 'Z' is 0x5A, less 0x40 is 0x1A. Shift+End
    // has no character, hence the -1 below.
    EXPECT_EQ(keys[4].ch, 0x1A);
    EXPECT_EQ(keys[5].vk, 0x23u);
    EXPECT_EQ(keys[5].mods, 1u);
    EXPECT_EQ(keys[5].ch, -1);
    EXPECT_EQ(keys[6].text, "{}");
    EXPECT_EQ(keys[7].vk, 0x08u);

    EXPECT_EQ(cmds[3].n[0], 33908);
    EXPECT_TRUE(cmds[4].flag);
    EXPECT_EQ(cmds[4].n[0], 2);
    EXPECT_EQ(cmds[4].n[1], 14);
    EXPECT_FALSE(cmds[5].flag);
    EXPECT_EQ(cmds[6].n[3], 4);
    // After the four numbers the rest of the line is the text, spaces included, with its backslash
    // escapes decoded.
    EXPECT_EQ(cmds[6].text, "a b\r\n\t\xDF\\");
    // Empty text is valid here; it clears the document rather than being a missing argument.
    EXPECT_EQ(cmds[7].text, "");
    EXPECT_TRUE(cmds[8].flag);
    EXPECT_EQ(cmds[9].n[3], 7);
    EXPECT_EQ(cmds[12].arg, "/tmp/a b.png");
}

TEST(Script, ABadLineIsNamed)
{
    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"open x\nfrobnicate\n", "line 2: unknown command"},
        {"type {Hyper+Q}\n", "line 1: unknown key"},
        {"type {Enter\n", "line 1: unclosed"},
        {"\n\ncommand abc\n", "line 3: command needs"},
        {"command 70000\n", "line 1:"},
        {"host-replace 1 2 3\n", "line 1: host-replace needs"},
        {"host-replace 1 2 x 4 t\n", "line 1: expected a number"},
        {"host-settext a\\q\n", "line 1: unknown escape"},
        {"host-bookmark 3 maybe\n", "line 1: host-bookmark needs"},
        {"margin-click 1 2 shift\n", "line 1: margin-click"},
        {"type \xE2\x82\xAC\xF0\x9F\x98\x80\n", "line 1: text has a character outside"},
        {"open\n", "line 1: open needs"},
        {"save now\n", "line 1: save takes"},
        {"type-paced {Nope}\n", "line 1: unknown key"},
        {"page\n", "line 1: page needs"},
        {"page 99999999999\n", "line 1: page number too large"},
        {"answer\n", "line 1: answer needs"},
        {"answer yes please\n", "line 1: answer needs"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(tp::ParseScript(c.script, cmds, err)) << c.script;
        EXPECT_EQ(err.rfind(c.expect, 0), 0u) << c.script << " -> " << err;
        // The valid "open x" before the unknown command is dropped too, so a caller cannot run
        // half a script.
        EXPECT_TRUE(cmds.empty());
    }
}

// Numbers are decimal whatever their leading zeros; C's octal and hex
// prefixes are no numbers.
TEST(Script, NumbersAreDecimal)
{
    struct Case { const char* line; int value; };  // value -1: refused
    // 010 is 10, not the octal 8, and 2147483648 is one more than a 32-bit int can hold. 0x4E5C
    // equals 20060, yet only the decimal form is accepted.
    const Case cases[] = {
        {"host-bookmark 010 on", 10}, {"host-bookmark 0 on", 0},       {"host-bookmark 0x10 on", -1},
        {"host-bookmark 1e3 on", -1}, {"host-bookmark +5 on", -1},      {"host-bookmark 2147483648 on", -1},
        {"command 020060", 20060},    {"command 0x4E5C", -1},           {"host-bookmark - on", -1},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string err;
        bool ok = tp::ParseScript(c.line, cmds, err);
        EXPECT_EQ(ok, c.value >= 0) << c.line << " -> " << err;
        // A wrongly refused line leaves the list empty, so the value is read only after a
        // successful parse.
        if (ok && c.value >= 0) {
            EXPECT_EQ(cmds[0].n[0], c.value) << c.line;
        }
    }
}
