/* The command script of tintpad-configurator --script: one command per
 * line, UTF-8 text, blank lines and lines starting with '#' ignored.
 *
 *   open NAME | activate NAME     full module name or file path
 *   type TEXT                     keys: {Enter} {Tab} {Back} {Del} {Esc}
 *                                 {Left} {Right} {Up} {Down} {Home} {End}
 *                                 {PgUp} {PgDn} {F1}..{F12} {Space},
 *                                 modifiers {Ctrl+X} {Shift+Home}
 *                                 {Ctrl+Shift+End}, {{} and {}} for braces
 *   command ID                    WM_COMMAND to the main frame
 *   margin-click MARGIN LINE [ctrl]
 *   host-replace L1 C1 L2 C2 TEXT host-settext TEXT
 *   host-bookmark LINE on|off     host-select L1 C1 L2 C2
 *   save | close | screenshot FILE | dump FILE
 *
 * Lines are 0-based, columns are byte columns; the TEXT of the host-
 * commands takes the escapes \r \n \t \\. Everything typed or handed to
 * the host is converted to CP1251 here. */
#ifndef TP_SCRIPT_H
#define TP_SCRIPT_H

#include <tp/cp1251.h>

#include <string>
#include <vector>

namespace tp {
TP_BEGIN_EXPORTS

struct ScriptKey {
    bool isText = false;
    std::string text;  /* CP1251 run of plain characters (isText) */
    unsigned vk = 0;   /* virtual key (not isText) */
    unsigned mods = 0; /* KM_SHIFT 1, KM_CONTROL 2, KM_ALT 4 */
    int ch = -1;       /* the CP1251 character the key types, or -1 */
};

struct ScriptCommand {
    enum Verb { Open, Activate, Type, Command, MarginClick, HostReplace, HostSetText,
                HostBookmark, HostSelect, Save, Close, Screenshot, Dump };
    int line = 0;           /* 1-based line of the script */
    Verb verb = Open;
    std::string arg;        /* NAME / FILE as written (UTF-8) */
    std::string text;       /* CP1251: NAME, or the TEXT of host-replace/settext */
    std::vector<ScriptKey> keys;
    int n[4] = {0, 0, 0, 0};
    bool flag = false;      /* ctrl for margin-click, on for host-bookmark */
};

/* Parses a whole script. On the first bad line returns false with
 * "line N: message". */
bool ParseScript(const std::string& utf8, std::vector<ScriptCommand>& out, std::string& error);

TP_END_EXPORTS
}  // namespace tp

#endif
