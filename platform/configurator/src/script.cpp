#include "tp/script.h"

#include <tp/cp1251.h>

#include <cstring>
#include <sstream>

namespace tp {

namespace {

struct NamedKey { const char* name; unsigned vk; int ch; };
const NamedKey kKeys[] = {
    {"Enter", 0x0D, 0x0D}, {"Tab", 0x09, 0x09}, {"Back", 0x08, 0x08}, {"Del", 0x2E, -1},
    {"Esc", 0x1B, 0x1B}, {"Left", 0x25, -1}, {"Right", 0x27, -1}, {"Up", 0x26, -1},
    {"Down", 0x28, -1}, {"Home", 0x24, -1}, {"End", 0x23, -1}, {"PgUp", 0x21, -1},
    {"PgDn", 0x22, -1}, {"Space", 0x20, 0x20}, {"Ins", 0x2D, -1},
    {"F1", 0x70, -1}, {"F2", 0x71, -1}, {"F3", 0x72, -1}, {"F4", 0x73, -1}, {"F5", 0x74, -1},
    {"F6", 0x75, -1}, {"F7", 0x76, -1}, {"F8", 0x77, -1}, {"F9", 0x78, -1}, {"F10", 0x79, -1},
    {"F11", 0x7A, -1}, {"F12", 0x7B, -1},
};

/* One {...} token: modifiers joined by '+', then a key name or one character. */
bool ParseKeyToken(const std::string& tok, ScriptKey& key, std::string& err)
{
    std::string rest = tok;
    key = ScriptKey();
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (mod == "Ctrl") key.mods |= 2;
        else if (mod == "Shift") key.mods |= 1;
        else if (mod == "Alt") key.mods |= 4;
        else break;
        rest = rest.substr(plus + 1);
    }
    for (const NamedKey& k : kKeys) {
        if (rest == k.name) {
            key.vk = k.vk;
            key.ch = k.ch;
            if (key.mods & 4) key.ch = -1;
            else if ((key.mods & 2) && k.vk == 0x08) key.ch = 0x7F;  // Ctrl+Backspace types DEL
            else if ((key.mods & 2) && k.vk != 0x0D) key.ch = -1;
            return true;
        }
    }
    std::string cp;
    if (!Utf8ToCp1251(rest, cp) || cp.size() != 1 || key.mods == 0) {
        err = "unknown key {" + tok + "}";
        return false;
    }
    unsigned char c = cp[0];
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c >= 'A' && c <= 'Z') {
        key.vk = c;
        if (key.mods & 4) key.ch = -1;
        else if (key.mods & 2) key.ch = c & 0x1F;       // Ctrl+letter types its control code
        else key.ch = c;                                 // Shift+letter: the capital
    } else if (c >= '0' && c <= '9') {
        key.vk = c;
        key.ch = (key.mods & 6) ? -1 : c;
    } else {
        err = "unknown key {" + tok + "}";
        return false;
    }
    return true;
}

bool ParseKeys(const std::string& s, std::vector<ScriptKey>& keys, std::string& err)
{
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
            if (s.compare(i, 3, "{{}") == 0) { run += '{'; i += 2; continue; }
            if (s.compare(i, 3, "{}}") == 0) { run += '}'; i += 2; continue; }
            size_t close = s.find('}', i);
            if (close == std::string::npos) { err = "unclosed {"; return false; }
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
    return flush();
}

bool Unescape(const std::string& s, std::string& out, std::string& err)
{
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
        if (x > 2147483647LL) return false;
    }
    v = (int)(s[0] == '-' ? -x : x);
    return true;
}

/* Splits off the first n space-separated words; rest is what follows the
 * single space after the last of them. */
bool Words(const std::string& s, int n, std::vector<std::string>& words, std::string* rest)
{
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
    if (rest) *rest = pos < s.size() ? s.substr(pos + 1) : std::string();
    else {
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (pos != s.size()) return false;
    }
    return true;
}

bool ParseLine(const std::string& verb, const std::string& rest, ScriptCommand& c, std::string& err)
{
    std::vector<std::string> w;
    std::string tail;
    auto ints = [&](int count) -> bool {
        for (int i = 0; i < count; ++i)
            if (!ParseInt(w[i], c.n[i]) || c.n[i] < 0) { err = "expected a number, got '" + w[i] + "'"; return false; }
        return true;
    };
    if (verb == "open" || verb == "activate") {
        c.verb = verb == "open" ? ScriptCommand::Open : ScriptCommand::Activate;
        c.arg = rest.substr(0, rest.find_last_not_of(" \t") + 1);
        if (c.arg.empty()) { err = verb + " needs a module name or file"; return false; }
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
        if (!Words(rest, 1, w, nullptr) || !ParseInt(w[0], c.n[0]) || c.n[0] <= 0 || c.n[0] > 0xFFFF) {
            err = "command needs one id from 1 to 65535";
            return false;
        }
        return true;
    }
    if (verb == "margin-click") {
        c.verb = ScriptCommand::MarginClick;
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
    out.clear();
    std::istringstream in(utf8);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (no == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        line.erase(0, b);
        size_t sp = line.find(' ');
        std::string verb = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        ScriptCommand c;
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
