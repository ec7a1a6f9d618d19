// The plug-in's own texts (messages, list entries, word lists) are written
// in UTF-8 in its source; the Configurator shows and stores every text in
// Windows-1251, and so does the control. One conversion for all of them.
#ifndef TINTPAD_HOSTTEXT_H
#define TINTPAD_HOSTTEXT_H

#include <tp/cp1251.h>

#include <string>

// The Windows-1251 bytes of a UTF-8 text. The plug-in's texts all have
// them; a character without one would be left out.
inline std::string HostText(const char* pszUtf8)
{
    std::string strText;
    tp::Utf8ToCp1251(pszUtf8, strText);
    return strText;
}

#endif
