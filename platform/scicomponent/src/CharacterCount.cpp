/* SCI_COUNTCHARACTERS in O(1) for the component's single-byte text.
 *
 * QScintilla tells Qt's accessibility layer where each insertion and
 * deletion happened, and where the caret went on each update, as a
 * character offset from the start of the text: on every one of them it
 * sends SCI_COUNTCHARACTERS(0, position) through
 * QsciScintillaBase::SendScintilla, whether or not anything listens.
 * Scintilla counts by stepping over the text character by character, so
 * each typed key cost time in proportion to the caret's position in the
 * text (in the middle of a 100k-line module, 98% of the key's work).
 *
 * In a single-byte code page a character is one byte, and the count is the
 * distance between the two positions, each kept within the text as
 * Scintilla keeps them. This definition of SendScintilla(msg, wParam,
 * lParam) takes the place of QScintilla's own: the library calls it through
 * its procedure linkage table, and the component's library (or the program
 * the component is built into) comes before QScintilla in the symbol search
 * order. It answers that one case itself and hands every other message,
 * and the count in a multi-byte code page, to QScintilla's definition. */
#include <Qsci/qsciscintillabase.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

typedef long (*SendFn)(const QsciScintillaBase*, unsigned int, unsigned long, long);

SendFn QScintillaSend() {
    static const SendFn fn = [] {
        void* sym = dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml");
        if (!sym) {
            std::fprintf(stderr, "scicomponent: QsciScintillaBase::SendScintilla not found: %s\n", dlerror());
            std::abort();
        }
        return reinterpret_cast<SendFn>(sym);
    }();
    return fn;
}

}  // namespace

__attribute__((visibility("default"))) long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam,
                                                                              long lParam) const {
    const SendFn send = QScintillaSend();
    if (msg == SCI_COUNTCHARACTERS && send(this, SCI_GETCODEPAGE, 0, 0) == 0) {
        const long length = send(this, SCI_GETLENGTH, 0, 0);
        const long from = std::clamp(static_cast<long>(wParam), 0L, length);
        const long to = std::clamp(lParam, 0L, length);
        return to > from ? to - from : 0;
    }
    return send(this, msg, wParam, lParam);
}
