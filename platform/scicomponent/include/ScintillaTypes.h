/* Types and records of the Scintilla component's message interface, shared
 * by Scintilla.h (for code that drives the control) and by the component
 * itself. Layouts follow Scintilla's documented records. */
#ifndef SCINTILLA_TYPES_H
#define SCINTILLA_TYPES_H

#include <stdint.h>
#include <windef.h>

typedef uintptr_t uptr_t;
typedef intptr_t sptr_t;
typedef intptr_t Sci_Position;
typedef uintptr_t Sci_PositionU;
typedef long Sci_PositionCR;

#ifdef __cplusplus
extern "C" {
#endif
TP_BEGIN_EXPORTS
/* Registers the window class "Scintilla"; calling it again does no harm.
 * Returns nonzero on success. */
int Scintilla_RegisterClasses(void* hInstance);
/* Nothing to release: returns nonzero. */
int Scintilla_ReleaseResources(void);
TP_END_EXPORTS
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

/* Notification codes: SCNotification.nmhdr.code of WM_NOTIFY, and the codes
 * of the WM_COMMAND notifications (SCEN_*). Enumerators rather than macros,
 * so that the component can use them next to QScintilla's header, whose
 * signals bear the same names. */
enum {
    SCN_STYLENEEDED = 2000,
    SCN_CHARADDED = 2001,
    SCN_SAVEPOINTREACHED = 2002,
    SCN_SAVEPOINTLEFT = 2003,
    SCN_MODIFYATTEMPTRO = 2004,
    SCN_KEY = 2005,
    SCN_DOUBLECLICK = 2006,
    SCN_UPDATEUI = 2007,
    SCN_MODIFIED = 2008,
    SCN_MACRORECORD = 2009,
    SCN_MARGINCLICK = 2010,
    SCN_NEEDSHOWN = 2011,
    SCN_PAINTED = 2013,
    SCN_USERLISTSELECTION = 2014,
    SCN_URIDROPPED = 2015,
    SCN_DWELLSTART = 2016,
    SCN_DWELLEND = 2017,
    SCN_ZOOM = 2018,
    SCN_HOTSPOTCLICK = 2019,
    SCN_HOTSPOTDOUBLECLICK = 2020,
    SCN_CALLTIPCLICK = 2021,
    SCN_AUTOCSELECTION = 2022,
    SCN_INDICATORCLICK = 2023,
    SCN_INDICATORRELEASE = 2024,
    SCN_AUTOCCANCELLED = 2025,
    SCN_AUTOCCHARDELETED = 2026,
    SCN_HOTSPOTRELEASECLICK = 2027,
    SCN_FOCUSIN = 2028,
    SCN_FOCUSOUT = 2029,
    SCN_AUTOCCOMPLETED = 2030,
    SCN_MARGINRIGHTCLICK = 2031,
    SCN_AUTOCSELECTIONCHANGE = 2032,
    SCEN_KILLFOCUS = 256,
    SCEN_SETFOCUS = 512,
    SCEN_CHANGE = 768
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
