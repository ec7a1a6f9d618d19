/* The command script of tintpad-configurator --script: one command per
 * line, UTF-8 text, blank lines and lines starting with '#' ignored.
 *
 *   open NAME | activate NAME     full module name or file path
 *   type TEXT                     keys: {Enter} {Tab} {Back} {Del} {Esc}
 *                                 {Left} {Right} {Up} {Down} {Home} {End}
 *                                 {PgUp} {PgDn} {F1}..{F12} {Space},
 *                                 modifiers {Ctrl+X} {Shift+Home}
 *                                 {Ctrl+Shift+End}, {{} and {}} for braces
 *   type-paced TEXT               the same keys one at a time, each
 *                                 followed by the paints and idle work a
 *                                 person's typing leaves room for (type
 *                                 sends a run of plain characters at once)
 *   command ID                    WM_COMMAND to the main frame
 *   page NAME | page N            a click on the tab of the workbook's page
 *                                 (Форма, Модуль; N counts from 0)
 *   answer yes|no|cancel|ok|retry|ignore|abort
 *                                 the answer to the next question a message
 *                                 box asks (several queue up); the command
 *                                 after it must ask
 *   margin-click MARGIN LINE [ctrl]
 *   host-replace L1 C1 L2 C2 TEXT host-settext TEXT
 *   host-bookmark LINE on|off     host-select L1 C1 L2 C2
 *   save | close | screenshot FILE | dump FILE
 *
 * Dialog commands right after a command that opens a modal dialog (such as
 * "command 20060") act in that dialog while it is open, as a person would;
 * a dialog left open offscreen is then closed as with its close box:
 *   dialog-check ID on|off        click a check box to that state
 *   dialog-type ID TEXT           focus an edit, select all, type (keys as
 *                                 for type; {Del} alone empties it)
 *   dialog-pick ID ENTRY          pick a list box entry by index or text
 *   dialog-click ID               press a button (1 OK, 2 Cancel)
 *   dialog-font FACE SIZE [bold] [italic] | dialog-font cancel
 *   dialog-color R G B | dialog-color cancel
 *                                 the answer of the next font or colour
 *                                 dialog (size in points, decimal RGB)
 *   dialog-screenshot FILE        PNG of the dialog
 *
 * Numbers are decimal. Lines are 0-based, columns are byte columns; the TEXT
 * of the host- commands takes the escapes \r \n \t \\. Everything typed or
 * handed to the host is converted to CP1251 here. */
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
    enum Verb { Open, Activate, Type, TypePaced, Command, Page, Answer, MarginClick, HostReplace, HostSetText,
                HostBookmark, HostSelect, Save, Close, Screenshot, Dump,
                /* in the open modal dialog; n[0] is the control id */
                DialogCheck, DialogType, DialogPick, DialogClick,
                /* answers: n[0..2] size, weight, italic or R, G, B; flag OK */
                DialogFont, DialogColor, DialogScreenshot };
    int line = 0;           /* 1-based line of the script */
    Verb verb = Open;
    std::string arg;        /* NAME / FILE as written (UTF-8) */
    std::string text;       /* CP1251: NAME, or the TEXT of host-replace/settext */
    std::vector<ScriptKey> keys;
    int n[4] = {0, 0, 0, 0};  /* numbers; the button id (IDYES, ...) of answer;
                               * page: the index, or -1 when text names it */
    bool flag = false;      /* ctrl for margin-click, on for host-bookmark */
};

/* Parses a whole script. On the first bad line returns false with
 * "line N: message". */
bool ParseScript(const std::string& utf8, std::vector<ScriptCommand>& out, std::string& error);

TP_END_EXPORTS
}  // namespace tp

#endif
