/* Types and records of the Scintilla component's message interface, shared
 * by Scintilla.h (for code that drives the control) and by the component
 * itself. Layouts follow Scintilla's documented records. */
#ifndef SCINTILLA_TYPES_H
#define SCINTILLA_TYPES_H

#include <stdint.h>

typedef uintptr_t uptr_t;
typedef intptr_t sptr_t;
typedef intptr_t Sci_Position;
typedef uintptr_t Sci_PositionU;
typedef long Sci_PositionCR;

#ifdef __cplusplus
extern "C" {
#endif
/* Registers the window class "Scintilla"; calling it again does no harm.
 * Returns nonzero on success. */
int Scintilla_RegisterClasses(void* hInstance);
/* Nothing to release: returns nonzero. */
int Scintilla_ReleaseResources(void);
#ifdef __cplusplus
}
#endif

typedef sptr_t (*SciFnDirect)(sptr_t ptr, unsigned int iMessage, uptr_t wParam, sptr_t lParam);

struct Sci_CharacterRange {
    Sci_PositionCR cpMin;
    Sci_PositionCR cpMax;
};

struct Sci_TextRange {
    struct Sci_CharacterRange chrg;
    char* lpstrText;
};

struct Sci_TextToFind {
    struct Sci_CharacterRange chrg;
    const char* lpstrText;
    struct Sci_CharacterRange chrgText;
};

#define CharacterRange Sci_CharacterRange
#define TextRange Sci_TextRange
#define TextToFind Sci_TextToFind

/* Same layout as the system's NMHDR. */
struct Sci_NotifyHeader {
    void* hwndFrom;
    uptr_t idFrom;
    unsigned int code;
};

struct SCNotification {
    struct Sci_NotifyHeader nmhdr;
    Sci_Position position;
    int ch;
    int modifiers;
    int modificationType;
    const char* text;
    Sci_Position length;
    Sci_Position linesAdded;
    int message;
    uptr_t wParam;
    sptr_t lParam;
    Sci_Position line;
    int foldLevelNow;
    int foldLevelPrev;
    int margin;
    int listType;
    int x;
    int y;
    int token;
    Sci_Position annotationLinesAdded;
    int updated;
    int listCompletionMethod;
};

#endif
