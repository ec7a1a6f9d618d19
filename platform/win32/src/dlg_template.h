/* A dialog template read from its binary form (DLGTEMPLATE or
 * DLGTEMPLATEEX), texts in CP1251. */
#ifndef TP_DLG_TEMPLATE_H
#define TP_DLG_TEMPLATE_H

#include <windows.h>
#include <string>
#include <vector>

namespace tp {

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::string className;   /* ordinals 0x80..0x85 become BUTTON ... COMBOBOX */
    std::string title;       /* an ordinal title (an icon id) reads as empty */
    std::vector<BYTE> extra; /* creation data with its leading size word */
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    WORD menuId = 0;
    std::string className;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    BYTE charSet = 0;
    std::string face;
    std::vector<DialogItem> items;
};

/* size 0: unknown (the template is trusted to be complete). False for a
 * template that is cut short or malformed. */
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);

}  // namespace tp

#endif
