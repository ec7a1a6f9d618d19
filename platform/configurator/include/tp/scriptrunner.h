/* Runs a tintpad-configurator script against the running Configurator,
 * through the same paths a person's input takes (the input path for keys,
 * WM_COMMAND to the main frame, mouse clicks on the editor window). */
#ifndef TP_SCRIPTRUNNER_H
#define TP_SCRIPTRUNNER_H

#include "tp/script.h"

#include <string>
#include <vector>

class CAppFrame;

namespace tp {
TP_BEGIN_EXPORTS

/* Runs the commands in order. Returns 0, or 1 with "line N: message" in
 * error for the first command that failed (the rest are not run). Message
 * boxes are answered for the length of the run (by the answer lines, else
 * by their default buttons); no box waits for a person. */
int RunScript(CAppFrame* app, const std::vector<ScriptCommand>& commands, std::string& error);
/* Reads, parses and runs a script file (UTF-8). A folder or a file that
 * cannot be read returns 1 with "cannot read the script: reason". */
int RunScriptFile(CAppFrame* app, const std::string& path, std::string& error);
/* JSON (UTF-8) of the active window: document class, full module name, the
 * host text, selections and bookmarks, and, when the active view holds a
 * window of the class "Scintilla", that control's text, selection, anchor
 * and caret, first visible (document) line, markers, collapsed fold headers,
 * hidden lines and the colours of styles 0 to 39, read with the control's
 * messages. */
bool DumpActiveWindow(CAppFrame* app, std::string& json, std::string& error);

TP_END_EXPORTS
}  // namespace tp

#endif
