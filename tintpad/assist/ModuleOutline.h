// The outline of a module-language text: its procedures and functions with
// their parameters and local variables, and the variables of the module.
// It is read from the control's text and the styles lexer 90 gave it: only
// words in code count (a "Процедура" inside a string, a comment or a query
// text is none), and the block words are the keyword-styled ones the lexer
// folds on.
#ifndef TINTPAD_MODULEOUTLINE_H
#define TINTPAD_MODULEOUTLINE_H

#include <string>
#include <vector>

class CScintillaWnd;

struct OutlineMethod
{
    std::string strName;     // as the header writes it (Windows-1251)
    bool bFunction = false;  // Функция / Function
    bool bForward = false;   // a declaration with Далее: no body
    int nHeaderPos = 0;      // control position of Процедура / Функция
    int nNamePos = 0;        // of the name
    // Where the method ends: after its КонецПроцедуры / КонецФункции, or,
    // when that never comes, where the next method starts or the text ends.
    int nEndPos = 0;
    std::vector<std::string> aParams;  // parameter names, in order
    std::vector<std::string> aLocals;  // names its Перем declares
};

class CModuleOutline
{
public:
    // Reads the outline of the control's text; a control that does not use
    // lexer 90 has an empty one. Styles the text to its end first (from
    // where the styles are still valid).
    void Build(CScintillaWnd& wnd);

    // The method whose header or body holds nPos (a forward declaration
    // has no body), or null.
    const OutlineMethod* MethodAt(int nPos) const;
    // The method of that name, without regard to case: the one with a body,
    // else its forward declaration; null when there is none.
    const OutlineMethod* FindMethod(const std::string& strName) const;

    // Follows a change of the text that leaves the declarations as they
    // are: nDelta bytes inserted at nPos (every position from nPos on
    // moves), or -nDelta bytes removed after it (positions past nPos move).
    void Shift(int nPos, int nDelta);

    std::vector<OutlineMethod> m_aMethods;   // in text order
    std::vector<std::string> m_aModuleVars;  // Перем outside every method
};

// Whether text holds a word that starts a declaration or ends a method
// (Процедура, Функция, КонецПроцедуры, КонецФункции, Перем, in either
// language and any case), wherever it stands.
bool HoldsDeclarationWord(const char* pText, int nLength);

// Whether a byte is part of a word of the module language: a letter of
// Windows-1251, a digit or '_'.
bool IsWordByte(unsigned char c);

#endif
