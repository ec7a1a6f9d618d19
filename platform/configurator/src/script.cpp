/*
 * Turns a UTF-8 script, one command per line, into a list of ScriptCommand records, and stops at
 * the first line that is wrong. ParseScript cuts each line into a verb and the remaining text;
 * ParseLine matches the verb and fills the record, passing verbs that begin with "dialog-" to
 * ParseDialogLine. Both lean on small helpers that split words, read numbers, resolve escapes and
 * turn key notation into ScriptKey entries. Helpers return false and describe the fault in an
 * error string, to which ParseScript adds the line number. Nothing is executed here, and text
 * meant for the program is converted to Windows-1251 on the way.
 */
#include "tp/script.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <cstring>
#include <sstream>

namespace tp {

namespace {

// ch is the character that the key types, or -1 when it types none; ParseKeyToken adjusts it for
// modifiers. Names are matched with exact case.
struct NamedKey { const char* name; unsigned vk; int ch; };
const NamedKey kKeys[] = {
    {"Enter", VK_RETURN, '\r'}, {"Tab", VK_TAB, '\t'}, {"Back", VK_BACK, '\b'}, {"Del", VK_DELETE, -1},
    {"Esc", VK_ESCAPE, 0x1B}, {"Left", VK_LEFT, -1}, {"Right", VK_RIGHT, -1}, {"Up", VK_UP, -1},
    {"Down", VK_DOWN, -1}, {"Home", VK_HOME, -1}, {"End", VK_END, -1}, {"PgUp", VK_PRIOR, -1},
    {"PgDn", VK_NEXT, -1}, {"Space", VK_SPACE, ' '}, {"Ins", VK_INSERT, -1},
    {"F1", VK_F1, -1}, {"F2", VK_F2, -1}, {"F3", VK_F3, -1}, {"F4", VK_F4, -1}, {"F5", VK_F5, -1},
    {"F6", VK_F6, -1}, {"F7", VK_F7, -1}, {"F8", VK_F8, -1}, {"F9", VK_F9, -1}, {"F10", VK_F10, -1},
    {"F11", VK_F11, -1}, {"F12", VK_F12, -1},
};

/* One {...} token: modifiers joined by '+', then a key name or one character. */
bool ParseKeyToken(const std::string& tok, ScriptKey& key, std::string& err)
{
    std::string rest = tok;
    key = ScriptKey();
    for (;;) {
        size_t plus = rest.find('+');
        // A '+' at the start or the end of what is left is not a separator. "Ctrl+Shift+A" loses
        // "Ctrl" and "Shift" in two rounds and leaves "A". An unknown modifier stays in rest,
        // which then fails as an unknown key.
        if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (mod == "Ctrl") key.mods |= KM_CONTROL;
        else if (mod == "Shift") key.mods |= KM_SHIFT;
        else if (mod == "Alt") key.mods |= KM_ALT;
        else break;
        rest = rest.substr(plus + 1);
    }
    for (const NamedKey& k : kKeys) {
        if (rest == k.name) {
            key.vk = k.vk;
            key.ch = k.ch;
            // The order matters: Alt suppresses the character whatever else is held, Ctrl+Back has
            // its own code, and Ctrl+Enter keeps '\r', while any other named key with Ctrl types
            // nothing. Shift alone changes nothing here.
            if (key.mods & KM_ALT) key.ch = -1;
            else if ((key.mods & KM_CONTROL) && k.vk == VK_BACK) key.ch = 0x7F;  // Ctrl+Backspace types DEL
            else if ((key.mods & KM_CONTROL) && k.vk != VK_RETURN) key.ch = -1;
            return true;
        }
    }
    std::string cp;
    // A single character counts as a key only with a modifier: "{Ctrl+a}" is valid, "{a}" is not,
    // since plain characters are written outside braces.
    if (!Utf8ToCp1251(rest, cp) || cp.size() != 1 || key.mods == 0) {
        err = "unknown key {" + tok + "}";
        return false;
    }
    unsigned char c = cp[0];
    // Virtual-key codes of letters equal their ASCII capitals, so "{Ctrl+a}" and "{Ctrl+A}" give
    // the same key. For 'C', 0x43 & 0x1F yields control code 3.
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c >= 'A' && c <= 'Z') {
        key.vk = c;
        if (key.mods & KM_ALT) key.ch = -1;
        else if (key.mods & KM_CONTROL) key.ch = c & 0x1F;       // Ctrl+letter types its control code
        else key.ch = c;                                 // Shift+letter: the capital
    } else if (c >= '0' && c <= '9') {
        key.vk = c;
        key.ch = (key.mods & (KM_CONTROL | KM_ALT)) ? -1 : c;
    } else {
        err = "unknown key {" + tok + "}";
        return false;
    }
    return true;
}

bool ParseKeys(const std::string& s, std::vector<ScriptKey>& keys, std::string& err)
{
    // Collects plain text between tokens, so "ab{Enter}c" gives three entries: text "ab", the
    // Enter key, text "c". Bytes are gathered first and converted in flush, which keeps multi-byte
    // UTF-8 characters whole.
    std::string run;
    auto flush = [&]() -> bool {
        if (run.empty()) return true;
        ScriptKey k;
        k.isText = true;
        if (!Utf8ToCp1251(run, k.text)) {
            err = "text has a character outside Windows-1251";
            return false;
        }
        keys.push_back(k);
        run.clear();
        return true;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            // The escapes for literal braces must be tested before the search for a closing brace,
            // or "{}}" would be read as an empty token followed by a stray brace. Adding 2 here
            // and 1 in the loop header steps over all three characters.
            if (s.compare(i, 3, "{{}") == 0) { run += '{'; i += 2; continue; }
            if (s.compare(i, 3, "{}}") == 0) { run += '}'; i += 2; continue; }
            size_t close = s.find('}', i);
            if (close == std::string::npos) { err = "unclosed {"; return false; }
            // Pending text goes out before the token is added, so that the entries keep the order
            // of the script.
            if (!flush()) return false;
            ScriptKey k;
            if (!ParseKeyToken(s.substr(i + 1, close - i - 1), k, err)) return false;
            keys.push_back(k);
            i = close;
        } else if (s[i] == '}') {
            err = "stray }";
            return false;
        } else {
            run += s[i];
        }
    }
    // Text after the last token is still waiting in run. An empty string succeeds and adds no
    // entries.
    return flush();
}

bool Unescape(const std::string& s, std::string& out, std::string& err)
{
    // Escapes are resolved while the text is still UTF-8, and the result is converted in one go at
    // the end. An unknown escape is an error, not a literal backslash.
    std::string u;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') { u += s[i]; continue; }
        if (i + 1 >= s.size()) { err = "text ends with a lone backslash"; return false; }
        char e = s[++i];
        if (e == 'r') u += '\r';
        else if (e == 'n') u += '\n';
        else if (e == 't') u += '\t';
        else if (e == '\\') u += '\\';
        else { err = std::string("unknown escape \\") + e; return false; }
    }
    if (!Utf8ToCp1251(u, out)) { err = "text has a character outside Windows-1251"; return false; }
    return true;
}

/* A decimal number: an optional '-' and digits only, so "010" is ten and
 * "0x10" is no number (a leading zero never means octal, nor 0x hex). */
bool ParseInt(const std::string& s, int& v)
{
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    long long x = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        x = x * 10 + (s[i] - '0');
        // Tested after every digit, so x cannot overflow however long the input is. The range is
        // symmetric, -2147483647 to 2147483647, and v is left untouched on failure.
        if (x > 2147483647LL) return false;
    }
    v = (int)(s[0] == '-' ? -x : x);
    return true;
}

/* Splits off the first n space-separated words; rest is what follows the
 * single space after the last of them. */
bool Words(const std::string& s, int n, std::vector<std::string>& words, std::string* rest)
{
    // Only blanks separate words, not tabs, and several in a row count as one gap. On failure,
    // words may hold those found so far.
    size_t pos = 0;
    words.clear();
    for (int i = 0; i < n; ++i) {
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (pos >= s.size()) return false;
        size_t e = s.find(' ', pos);
        if (e == std::string::npos) e = s.size();
        words.push_back(s.substr(pos, e - pos));
        pos = e;
    }
    // Just one blank is dropped, so further ones belong to the text: for n = 1, "5  x" gives the
    // word "5" and the rest " x". Without a rest pointer, anything but blanks after the last word
    // makes the call fail, which is how callers refuse surplus arguments.
    if (rest) *rest = pos < s.size() ? s.substr(pos + 1) : std::string();
    else {
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (pos != s.size()) return false;
    }
    return true;
}

// ---- Commands acting in an open modal dialog ----

bool ParseDialogLine(const std::string& verb, const std::string& rest, ScriptCommand& c, std::string& err)
{
    std::vector<std::string> w;
    std::string tail;
    // Stores the control id in c.n[0], accepting -1 to 65535. It writes its own error text, so
    // callers can return its result directly.
    auto id = [&](const std::string& word) -> bool {
        if (!ParseInt(word, c.n[0]) || c.n[0] < -1 || c.n[0] > 0xFFFF) {
            err = verb + ": expected a control id, got '" + word + "'";
            return false;
        }
        return true;
    };
    if (verb == "dialog-check") {
        c.verb = ScriptCommand::DialogCheck;
        if (!Words(rest, 2, w, nullptr) || (w[1] != "on" && w[1] != "off")) { err = "dialog-check needs ID on|off"; return false; }
        c.flag = w[1] == "on";
        return id(w[0]);
    }
    if (verb == "dialog-type") {
        c.verb = ScriptCommand::DialogType;
        if (!Words(rest, 1, w, &tail)) { err = "dialog-type needs ID TEXT"; return false; }
        // The text after the id is not trimmed, so leading and trailing blanks become keystrokes.
        return id(w[0]) && ParseKeys(tail, c.keys, err);
    }
    if (verb == "dialog-pick") {
        c.verb = ScriptCommand::DialogPick;
        if (!Words(rest, 1, w, &tail) || tail.empty()) { err = "dialog-pick needs ID ENTRY"; return false; }
        if (!id(w[0])) return false;
        c.arg = tail;
        // n[1] tells the two forms apart: an ENTRY made only of digits is stored there as a
        // number, while for any other it stays -1 and the entry's text goes to c.text. An entry
        // whose text is all digits can therefore not be named by its text.
        c.n[1] = -1;
        if (tail.find_first_not_of("0123456789") == std::string::npos) return ParseInt(tail, c.n[1]);
        if (!Utf8ToCp1251(tail, c.text)) { err = "entry has a character outside Windows-1251"; return false; }
        return true;
    }
    if (verb == "dialog-click") {
        c.verb = ScriptCommand::DialogClick;
        if (!Words(rest, 1, w, nullptr)) { err = "dialog-click needs ID"; return false; }
        return id(w[0]);
    }
    if (verb == "dialog-font") {
        c.verb = ScriptCommand::DialogFont;
        // Returns before c.flag is set; a complete font choice sets it at the end, which is how
        // the two forms differ.
        if (rest == "cancel") return true;
        // FACE may hold blanks: SIZE is the first word that is a number.
        std::istringstream in(rest);
        std::string word, face;
        bool haveSize = false;
        c.n[1] = 400;
        while (in >> word) {
            // "Courier New 10 bold" gives the face "Courier New", n[0] = 10 and n[1] = 700. A word
            // that is zero or negative does not qualify as a size and joins the face. Once the
            // size is found, only "bold" and "italic" may follow, in either order.
            if (!haveSize && ParseInt(word, c.n[0]) && c.n[0] > 0) { haveSize = true; continue; }
            if (haveSize && word == "bold") { c.n[1] = 700; continue; }
            if (haveSize && word == "italic") { c.n[2] = 1; continue; }
            if (haveSize) { err = "dialog-font: unknown word '" + word + "'"; return false; }
            // Face words are joined with single blanks, whatever spacing the script used.
            face += (face.empty() ? "" : " ") + word;
        }
        if (face.empty() || !haveSize) { err = "dialog-font needs FACE SIZE [bold] [italic] or cancel"; return false; }
        if (!Utf8ToCp1251(face, c.text)) { err = "face has a character outside Windows-1251"; return false; }
        c.flag = true;
        return true;
    }
    if (verb == "dialog-color") {
        c.verb = ScriptCommand::DialogColor;
        if (rest == "cancel") return true;
        if (!Words(rest, 3, w, nullptr)) { err = "dialog-color needs R G B or cancel"; return false; }
        // The components land in n[0] to n[2] in the order R, G, B; the first one out of range
        // ends the parse.
        for (int i = 0; i < 3; ++i)
            if (!ParseInt(w[i], c.n[i]) || c.n[i] < 0 || c.n[i] > 255) { err = "dialog-color: R, G and B are 0 to 255"; return false; }
        c.flag = true;
        return true;
    }
    if (verb == "dialog-screenshot") {
        c.verb = ScriptCommand::DialogScreenshot;
        // Kept exactly as written, since a file name may contain blanks.
        c.arg = rest;
        if (rest.empty()) { err = verb + " needs a file"; return false; }
        return true;
    }
    err = "unknown command '" + verb + "'";
    return false;
}

bool ParseLine(const std::string& verb, const std::string& rest, ScriptCommand& c, std::string& err)
{
    if (verb.compare(0, 7, "dialog-") == 0) return ParseDialogLine(verb, rest, c, err);
    std::vector<std::string> w;
    std::string tail;
    // Converts the first count words into c.n and refuses negative numbers. Words must have
    // succeeded for at least that many words before the call, as w is indexed unchecked.
    auto ints = [&](int count) -> bool {
        for (int i = 0; i < count; ++i)
            if (!ParseInt(w[i], c.n[i]) || c.n[i] < 0) { err = "expected a number, got '" + w[i] + "'"; return false; }
        return true;
    };
    if (verb == "open" || verb == "activate") {
        c.verb = verb == "open" ? ScriptCommand::Open : ScriptCommand::Activate;
        // Drops trailing blanks and tabs. For an argument of blanks only, find_last_not_of returns
        // npos, and npos + 1 wraps to 0, which yields an empty string for the check below.
        c.arg = rest.substr(0, rest.find_last_not_of(" \t") + 1);
        if (c.arg.empty()) { err = verb + " needs a module name or file"; return false; }
        // The name is kept twice: as UTF-8 in c.arg and as Windows-1251 in c.text.
        if (!Utf8ToCp1251(c.arg, c.text)) { err = "name has a character outside Windows-1251"; return false; }
        return true;
    }
    if (verb == "type" || verb == "type-paced") {
        c.verb = verb == "type" ? ScriptCommand::Type : ScriptCommand::TypePaced;
        return ParseKeys(rest, c.keys, err);
    }
    if (verb == "page") {
        c.verb = ScriptCommand::Page;
        c.arg = rest.substr(0, rest.find_last_not_of(" \t") + 1);
        if (c.arg.empty()) { err = "page needs a page name or number"; return false; }
        // -1 marks a page given by name. "page 12" sets n[0] to 12, while "page 2a" contains a
        // non-digit and is taken as a name.
        c.n[0] = -1;
        if (c.arg.find_first_not_of("0123456789") != std::string::npos) {
            if (!Utf8ToCp1251(c.arg, c.text)) { err = "name has a character outside Windows-1251"; return false; }
            return true;
        }
        if (!ParseInt(c.arg, c.n[0])) { err = "page number too large"; return false; }
        return true;
    }
    if (verb == "answer") {
        // The button ids of MessageBox's answers.
        static const struct { const char* name; int id; } answers[] = {
            {"ok", 1}, {"cancel", 2}, {"abort", 3}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7}};
        c.verb = ScriptCommand::Answer;
        for (const auto& a : answers)
            if (Words(rest, 1, w, nullptr) && w[0] == a.name) {
                c.n[0] = a.id;
                c.arg = a.name;
                return true;
            }
        err = "answer needs yes, no, cancel, ok, retry, ignore or abort";
        return false;
    }
    if (verb == "command") {
        c.verb = ScriptCommand::Command;
        // Zero is refused here, and so is a second word, because Words gets no rest pointer.
        if (!Words(rest, 1, w, nullptr) || !ParseInt(w[0], c.n[0]) || c.n[0] <= 0 || c.n[0] > 0xFFFF) {
            err = "command needs one id from 1 to 65535";
            return false;
        }
        return true;
    }
    if (verb == "margin-click") {
        c.verb = ScriptCommand::MarginClick;
        // The longer form is tried first. Words fails on too few as well as too many words, so "3
        // 10" falls through to the two-word form and "3 10 ctrl" is caught here.
        if (Words(rest, 3, w, nullptr)) {
            if (w[2] != "ctrl") { err = "margin-click: third word must be ctrl"; return false; }
            c.flag = true;
        } else if (!Words(rest, 2, w, nullptr)) {
            err = "margin-click needs MARGIN LINE [ctrl]";
            return false;
        }
        return ints(2);
    }
    if (verb == "host-replace") {
        c.verb = ScriptCommand::HostReplace;
        if (!Words(rest, 4, w, &tail)) { err = "host-replace needs L1 C1 L2 C2 TEXT"; return false; }
        // The four numbers are checked before the text, so a bad number is the error reported when
        // both are wrong. TEXT starts after the one blank that follows C2 and may hold escapes
        // such as \n.
        return ints(4) && Unescape(tail, c.text, err);
    }
    if (verb == "host-settext") {
        c.verb = ScriptCommand::HostSetText;
        return Unescape(rest, c.text, err);
    }
    if (verb == "host-bookmark") {
        c.verb = ScriptCommand::HostBookmark;
        if (!Words(rest, 2, w, nullptr) || (w[1] != "on" && w[1] != "off")) {
            err = "host-bookmark needs LINE on|off";
            return false;
        }
        c.flag = w[1] == "on";
        // Only the line number is numeric; the second word was already matched against on and off.
        return ints(1);
    }
    if (verb == "host-select") {
        c.verb = ScriptCommand::HostSelect;
        if (!Words(rest, 4, w, nullptr)) { err = "host-select needs L1 C1 L2 C2"; return false; }
        return ints(4);
    }
    if (verb == "save" || verb == "close") {
        c.verb = verb == "save" ? ScriptCommand::Save : ScriptCommand::Close;
        if (!rest.empty()) { err = verb + " takes no arguments"; return false; }
        return true;
    }
    if (verb == "screenshot" || verb == "dump") {
        c.verb = verb == "dump" ? ScriptCommand::Dump : ScriptCommand::Screenshot;
        c.arg = rest;
        if (rest.empty()) { err = verb + " needs a file"; return false; }
        return true;
    }
    err = "unknown command '" + verb + "'";
    return false;
}

}  // namespace

bool ParseScript(const std::string& utf8, std::vector<ScriptCommand>& out, std::string& error)
{
    // The result is all or nothing: out is emptied at the start and again on an error, so a caller
    // never sees the commands before a bad line.
    out.clear();
    std::istringstream in(utf8);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte order mark can only open the first line. It has to go before the test for
        // blanks and '#', or a comment on that line would be taken for a command.
        if (no == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        line.erase(0, b);
        // Only a blank ends the verb; a tab there would become part of it and the command would be
        // unknown.
        size_t sp = line.find(' ');
        std::string verb = line.substr(0, sp);
        // Exactly one blank is removed after the verb, so "type  x" types a blank and then x.
        std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        ScriptCommand c;
        // Blank and comment lines are counted too, so the number matches the line in a text
        // editor.
        c.line = no;
        std::string err;
        if (!ParseLine(verb, rest, c, err)) {
            error = "line " + std::to_string(no) + ": " + err;
            out.clear();
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace tp
