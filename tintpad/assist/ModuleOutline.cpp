#include "ModuleOutline.h"

#include "HostText.h"
#include "ScintillaWnd.h"

#include <string.h>

namespace {

// Styles of lexer 90 that are code: the words and operators the outline
// reads. Comments, strings (query texts too), dates and numbers are not.
bool IsCodeStyle(int nStyle)
{
    return nStyle == SCE_MODULE_KEYWORD || nStyle == SCE_MODULE_IDENTIFIER || nStyle == SCE_MODULE_USERKEYWORD ||
           nStyle == SCE_MODULE_OPERATOR || nStyle == SCE_MODULE_DEFAULT;
}

// The words the outline looks for, lower case in Windows-1251.
enum Word { W_NONE, W_METHOD, W_FUNCTION, W_END_METHOD, W_VAR, W_VAL, W_EXPORT, W_FORWARD };

struct WordEntry
{
    std::string strLower;
    Word nWord;
};

const std::vector<WordEntry>& Words()
{
    static const std::vector<WordEntry> s_words = [] {
        const struct { const char* pszUtf8; Word nWord; } aWords[] = {
            {"процедура", W_METHOD},          {"procedure", W_METHOD},
            {"функция", W_FUNCTION},          {"function", W_FUNCTION},
            {"конецпроцедуры", W_END_METHOD}, {"endprocedure", W_END_METHOD},
            {"конецфункции", W_END_METHOD},   {"endfunction", W_END_METHOD},
            {"перем", W_VAR},                 {"var", W_VAR},
            {"знач", W_VAL},                  {"val", W_VAL},
            {"экспорт", W_EXPORT},            {"export", W_EXPORT},
            {"далее", W_FORWARD},             {"forward", W_FORWARD},
        };
        std::vector<WordEntry> words;
        for (const auto& w : aWords)
            words.push_back({HostText(w.pszUtf8), w.nWord});
        return words;
    }();
    return s_words;
}

// Letter case and word bytes of Windows-1251 as tables: the outline looks
// at every byte of the text.
struct ByteTables
{
    unsigned char lower[256];
    bool word[256];
    ByteTables()
    {
        for (int c = 0; c < 256; ++c) {
            lower[c] = tp::Cp1251Lower((unsigned char)c);
            word[c] = tp::Cp1251IsWordByte((unsigned char)c);
        }
    }
};

const ByteTables& Bytes()
{
    static const ByteTables s_tables;
    return s_tables;
}

// Whether a word with this first byte may be Процедура, Функция, their
// ends or Перем, in either language and case.
bool MayStartDeclaration(unsigned char c)
{
    const unsigned char lower = Bytes().lower[c];
    return lower == 0xEF || lower == 0xF4 || lower == 0xEA ||  // п ф к
           lower == 'p' || lower == 'f' || lower == 'e' || lower == 'v';
}

Word KeyWordOf(const char* p, int n)
{
    char aLower[32];
    if (n <= 0 || n >= (int)sizeof(aLower))
        return W_NONE;
    for (int i = 0; i < n; ++i)
        aLower[i] = (char)Bytes().lower[(unsigned char)p[i]];
    for (const WordEntry& w : Words()) {
        if ((int)w.strLower.size() == n && memcmp(w.strLower.data(), aLower, (size_t)n) == 0)
            return w.nWord;
    }
    return W_NONE;
}

// At byte i of the text: whether a word starts there that is one of the
// words a declaration starts or a method ends with (Процедура, Функция,
// their ends, Перем); nEnd is where the look goes on (after that word, or
// after the byte).
bool NextDeclarationWord(const char* pText, int nLength, int i, int& nEnd)
{
    const bool* word = Bytes().word;
    const unsigned char c = (unsigned char)pText[i];
    nEnd = i + 1;
    if (!word[c])
        return false;
    while (nEnd < nLength && word[(unsigned char)pText[nEnd]])
        ++nEnd;
    const Word nWord = MayStartDeclaration(c) ? KeyWordOf(pText + i, nEnd - i) : W_NONE;
    return nWord == W_METHOD || nWord == W_FUNCTION || nWord == W_END_METHOD || nWord == W_VAR;
}

// One token of code: a word, or an operator character.
struct Token
{
    int nPos;
    int nLen;
    bool bWord;
    bool bKeyWord;  // a word in the keyword style
    char ch;        // the operator character
};

// The styles of [nStart, nEnd), read in chunks with SCI_GETSTYLEDTEXT.
class StyleReader
{
public:
    StyleReader(CScintillaWnd& wnd, int nLength) : m_wnd(wnd), m_nLength(nLength) {}

    int StyleAt(int nPos)
    {
        if (nPos < m_nChunk || nPos >= m_nChunk + m_nChunkLen)
            Load(nPos);
        return (unsigned char)m_buffer[(size_t)(nPos - m_nChunk) * 2 + 1];
    }

private:
    // Small: the styles are read around the declarations only.
    static const int kChunk = 128;

    void Load(int nPos)
    {
        m_nChunk = nPos;
        m_nChunkLen = m_nLength - nPos < kChunk ? m_nLength - nPos : kChunk;
        m_buffer.assign((size_t)m_nChunkLen * 2 + 2, '\0');
        Sci_TextRange range;
        range.chrg.cpMin = m_nChunk;
        range.chrg.cpMax = m_nChunk + m_nChunkLen;
        range.lpstrText = &m_buffer[0];
        m_wnd.SendSciMessage(SCI_GETSTYLEDTEXT, 0, (LPARAM)&range);
    }

    CScintillaWnd& m_wnd;
    int m_nLength;
    int m_nChunk = 0;
    int m_nChunkLen = 0;
    std::string m_buffer;
};

}  // namespace

bool IsWordByte(unsigned char c)
{
    return Bytes().word[c];
}

// Reads the module's declarations from its text and the lexer's styles: a
// state machine over the tokens of code (words, and the operators among
// them) that finds each procedure's or function's header, its name,
// parameters, body and end, and the Перем variables inside and outside
// the methods.
class OutlineReader
{
public:
    OutlineReader(CScintillaWnd& wnd, const char* pText, int nLength, std::vector<OutlineMethod>& methods,
                  std::vector<std::string>& moduleVars)
        : m_wnd(wnd), m_styles(wnd, nLength), m_pText(pText), m_nLength(nLength), m_methods(methods),
          m_moduleVars(moduleVars)
    {
    }

    // The whole text, then the ends of a method or a header cut off by it.
    void Read()
    {
        Scan();
        if (m_nOpen >= 0)
            m_methods[(size_t)m_nOpen].nEndPos = m_nLength;
        if (m_nCurrent >= 0 && m_methods[(size_t)m_nCurrent].nEndPos == 0)
            m_methods[(size_t)m_nCurrent].nEndPos = m_nLength;
    }

private:
    enum State { S_CODE, S_NAME, S_OPEN, S_PARAMS, S_AFTER_PARAMS, S_VAR_NAME, S_VAR_AFTER };

    // The tokens of code in text order. Between declarations only the words
    // that may start one are looked at.
    void Scan()
    {
        for (int i = 0; i < m_nLength;) {
            const unsigned char c = (unsigned char)m_pText[i];
            if (m_nState == S_CODE) {
                // Between declarations only the words that start one count:
                // the raw text is searched for them and only a word that reads
                // like one is asked for its style.
                int j = i;
                if (!NextDeclarationWord(m_pText, m_nLength, i, j)) {
                    i = j;
                    continue;
                }
                if ((m_wnd.SendSciMessage(SCI_GETSTYLEAT, (WPARAM)i) & 0xFF) == SCE_MODULE_KEYWORD) {
                    int b = i - 1;
                    while (b >= 0 && (m_pText[b] == ' ' || m_pText[b] == '\t'))
                        --b;
                    m_chPrev = b >= 0 && m_pText[b] == '.' ? '.' : 0;
                    Token t = {i, j - i, true, true, 0};
                    Take(t);
                    m_chPrev = 0;
                }
                i = j;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            const int nStyle = m_styles.StyleAt(i);
            if (!IsCodeStyle(nStyle)) {
                ++i;
                continue;
            }
            Token t = {i, 1, false, false, 0};
            if (IsWordByte(c) && !(c >= '0' && c <= '9')) {
                int j = i + 1;
                while (j < m_nLength && IsWordByte((unsigned char)m_pText[j]))
                    ++j;
                t.nLen = j - i;
                t.bWord = true;
                t.bKeyWord = nStyle == SCE_MODULE_KEYWORD;
            } else if (nStyle == SCE_MODULE_OPERATOR) {
                t.ch = (char)c;
            } else {
                ++i;
                continue;
            }
            Take(t);
            m_chPrev = t.bWord ? 0 : t.ch;
            i += t.nLen;
        }
    }

    // One token through the state machine; a state that does not take the
    // token hands it to the next (continue).
    void Take(const Token& t)
    {
        Word nWord = t.bWord && t.bKeyWord ? KeyWordOf(m_pText + t.nPos, t.nLen) : W_NONE;
        for (;;) {
            switch (m_nState) {
            case S_CODE:
                if ((nWord == W_METHOD || nWord == W_FUNCTION) && m_chPrev != '.') {
                    if (m_nOpen >= 0)
                        m_methods[(size_t)m_nOpen].nEndPos = t.nPos;  // its end never came
                    m_nOpen = -1;
                    OutlineMethod m;
                    m.bFunction = nWord == W_FUNCTION;
                    m.nHeaderPos = t.nPos;
                    m_methods.push_back(m);
                    m_nCurrent = (int)m_methods.size() - 1;
                    m_nState = S_NAME;
                } else if (nWord == W_END_METHOD && m_chPrev != '.') {
                    if (m_nOpen >= 0)
                        m_methods[(size_t)m_nOpen].nEndPos = t.nPos + t.nLen;
                    m_nOpen = -1;
                } else if (nWord == W_VAR) {
                    m_nState = S_VAR_NAME;
                }
                return;
            case S_NAME:
                if (t.bWord) {
                    OutlineMethod& m = m_methods[(size_t)m_nCurrent];
                    m.strName.assign(m_pText + t.nPos, (size_t)t.nLen);
                    m.nNamePos = t.nPos;
                    m_nState = S_OPEN;
                    return;
                }
                // A header without a name is none.
                m_methods.pop_back();
                m_nCurrent = -1;
                m_nState = S_CODE;
                continue;
            case S_OPEN:
                if (!t.bWord && t.ch == '(') {
                    m_nState = S_PARAMS;
                    m_bExpectParam = true;
                    return;
                }
                m_nState = S_AFTER_PARAMS;
                continue;
            case S_PARAMS:
                if (t.bWord) {
                    if (nWord != W_VAL && m_bExpectParam) {
                        m_methods[(size_t)m_nCurrent].aParams.emplace_back(m_pText + t.nPos, (size_t)t.nLen);
                        m_bExpectParam = false;
                    }
                } else if (t.ch == ',') {
                    m_bExpectParam = true;
                } else if (t.ch == ')') {
                    m_nState = S_AFTER_PARAMS;
                } else if (t.ch == ';') {
                    m_nState = S_AFTER_PARAMS;
                    continue;
                }
                return;
            case S_AFTER_PARAMS:
                if (nWord == W_EXPORT)
                    return;
                if (nWord == W_FORWARD) {
                    OutlineMethod& m = m_methods[(size_t)m_nCurrent];
                    m.bForward = true;
                    m.nEndPos = t.nPos + t.nLen;
                    m_nCurrent = -1;
                    m_nState = S_CODE;
                    return;
                }
                // The body starts.
                m_nOpen = m_nCurrent;
                m_nCurrent = -1;
                m_nState = S_CODE;
                continue;
            case S_VAR_NAME:
                if (t.bWord && nWord == W_NONE) {
                    std::string strName(m_pText + t.nPos, (size_t)t.nLen);
                    if (m_nOpen >= 0)
                        m_methods[(size_t)m_nOpen].aLocals.push_back(strName);
                    else
                        m_moduleVars.push_back(strName);
                    m_nState = S_VAR_AFTER;
                    return;
                }
                m_nState = S_CODE;
                continue;
            case S_VAR_AFTER:
                if (!t.bWord && t.ch == ',') {
                    m_nState = S_VAR_NAME;
                    return;
                }
                if (nWord == W_EXPORT || (!t.bWord && (t.ch == '[' || t.ch == ']')))
                    return;
                m_nState = S_CODE;
                if (!t.bWord && t.ch == ';')
                    return;
                continue;
            }
        }
    }

    CScintillaWnd& m_wnd;
    StyleReader m_styles;
    const char* m_pText;
    const int m_nLength;
    std::vector<OutlineMethod>& m_methods;
    std::vector<std::string>& m_moduleVars;
    State m_nState = S_CODE;
    bool m_bExpectParam = false;
    int m_nOpen = -1;     // the method whose body is open, or -1
    int m_nCurrent = -1;  // the method whose header is being read
    char m_chPrev = 0;    // the operator before the current token, 0 after a word
};

void CModuleOutline::Build(CScintillaWnd& wnd)
{
    m_aMethods.clear();
    m_aModuleVars.clear();
    if (wnd.pDirectFunction == NULL || wnd.pDirectPointer == 0 || wnd.SendSciMessage(SCI_GETLEXER) != SCLEX_MODULE)
        return;
    // Styles from where they are still valid to the end of the text.
    wnd.SendSciMessage(SCI_COLOURISE, (WPARAM)wnd.SendSciMessage(SCI_GETENDSTYLED), (LPARAM)-1);
    const int nLength = wnd.SendSciMessage(SCI_GETLENGTH);
    const char* pText = (const char*)wnd.pDirectFunction(wnd.pDirectPointer, SCI_GETCHARACTERPOINTER, 0, 0);
    if (pText == NULL || nLength <= 0)
        return;
    OutlineReader(wnd, pText, nLength, m_aMethods, m_aModuleVars).Read();
}

void CModuleOutline::Shift(int nPos, int nDelta)
{
    auto shift = [&](int& n) {
        if (nDelta > 0 ? n >= nPos : n > nPos)
            n = nDelta > 0 || n + nDelta >= nPos ? n + nDelta : nPos;
    };
    for (OutlineMethod& m : m_aMethods) {
        shift(m.nHeaderPos);
        shift(m.nNamePos);
        shift(m.nEndPos);
    }
}

bool HoldsDeclarationWord(const char* pText, int nLength)
{
    for (int i = 0, j = 0; i < nLength; i = j) {
        if (NextDeclarationWord(pText, nLength, i, j))
            return true;
    }
    return false;
}

const OutlineMethod* CModuleOutline::MethodAt(int nPos) const
{
    for (const OutlineMethod& m : m_aMethods) {
        if (!m.bForward && nPos >= m.nHeaderPos && nPos <= m.nEndPos)
            return &m;
    }
    return NULL;
}

const OutlineMethod* CModuleOutline::FindMethod(const std::string& strName) const
{
    const OutlineMethod* pForward = NULL;
    for (const OutlineMethod& m : m_aMethods) {
        if (!tp::Cp1251EqualNoCase(m.strName, strName))
            continue;
        if (!m.bForward)
            return &m;
        if (pForward == NULL)
            pForward = &m;
    }
    return pForward;
}
