/* Helpers shared by the component's tests: the application object, CP1251
 * text from UTF-8 literals, and a control set up for lexer 90. */
#ifndef TP_SCI_TEST_UTIL_H
#define TP_SCI_TEST_UTIL_H

#include "ScintillaControl.h"

#include <QApplication>
#include <QTextCodec>

#include <string>

namespace scitest {

typedef QsciScintillaBase Q;

// QApplication keeps references to argc and argv, so both are static and outlive the call. An
// application object that already exists is reused, since Qt allows one per process; later calls
// return the same pointer.
inline QApplication* App() {
    static int argc = 1;
    static char name[] = "scicomponent_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return app;
}

/* CP1251 bytes of a UTF-8 text. */
inline std::string Cp(const char* utf8) {
    static QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    const QByteArray b = codec->fromUnicode(QString::fromUtf8(utf8));
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
// Goes through c_str(), so a text with a zero byte inside is cut there.
inline std::string Cp(const std::string& utf8) { return Cp(utf8.c_str()); }

/* Lowercase keyword list used as set 0 unless a test gives another. */
inline const std::string& DefaultKeywords() {
    static const std::string k = Cp(
        "процедура procedure функция function если if тогда then иначеесли elsif иначе else "
        "конецесли endif конецпроцедуры endprocedure конецфункции endfunction пока while для for "
        "по to цикл do конеццикла enddo попытка try исключение except конецпопытки endtry "
        "экспорт export далее forward возврат return перейти goto прервать break и and или or не not");
    return k;
}

inline sptr_t Send(tp::ScintillaControl& c, unsigned msg, uptr_t wp = 0, sptr_t lp = 0) { return c.Message(msg, wp, lp); }
// Lets a test pass text without a cast. The bare pointer is sent, so the text must stay alive for
// the length of the call.
inline sptr_t Send(tp::ScintillaControl& c, unsigned msg, uptr_t wp, const char* lp) {
    return c.Message(msg, wp, reinterpret_cast<sptr_t>(lp));
}
inline void SetProp(tp::ScintillaControl& c, const char* key, const char* value) {
    c.Message(Q::SCI_SETPROPERTY, reinterpret_cast<uptr_t>(key), reinterpret_cast<sptr_t>(value));
}

/* A control with lexer 90, every fold switch on and the default keywords. */
inline void SetUpModuleLexer(tp::ScintillaControl& c) {
    for (const char* p : {"fold", "fold.comments", "fold.loops", "fold.conditions", "fold.methods", "fold.customblocks"})
        SetProp(c, p, "1");
    // The values are decimal character codes: 123 is { and 125 is }, so //{ opens a custom block
    // and //} closes it.
    SetProp(c, "fold.openfoldchar", "123");
    SetProp(c, "fold.closefoldchar", "125");
    Send(c, Q::SCI_SETKEYWORDS, 0, DefaultKeywords().c_str());
    Send(c, Q::SCI_SETKEYWORDS, 1, "");
    // The lexer is chosen last, so the control must hold on to properties and keywords that arrive
    // before it.
    Send(c, Q::SCI_SETLEXER, tp::kModuleLexer);
}

// The mask strips the flag bits and the base makes the outermost level 0. A header line at level
// 0x2401 gives 0x401 - 0x400 = 1.
inline int Depth(tp::ScintillaControl& c, Sci_Position line) {
    return static_cast<int>(Send(c, Q::SCI_GETFOLDLEVEL, line) & Q::SC_FOLDLEVELNUMBERMASK) - Q::SC_FOLDLEVELBASE;
}
inline bool IsHeader(tp::ScintillaControl& c, Sci_Position line) {
    return (Send(c, Q::SCI_GETFOLDLEVEL, line) & Q::SC_FOLDLEVELHEADERFLAG) != 0;
}

}  // namespace scitest

#endif
