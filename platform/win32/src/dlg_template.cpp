/* Reading dialog templates as resource compilers write them. */
#include "dlg_template.h"

#include "res_reader.h"

namespace tp {
namespace {

// Turns a binary dialog template into a DialogTemplate in one forward pass: header, optional font,
// then the items. ParseDialogTemplate tells the two template forms apart by their first two words
// and reads the fields through a cursor that moves on, so the order of the reads is the binary
// layout itself. The result is built in a local and copied out only on success, so a failed parse
// leaves the caller's object as it was.
class Reader : public TemplateReader {
public:
    Reader(const BYTE* base, size_t size) : TemplateReader(base, size ? base + size : nullptr) {}
};

// An empty result means an ordinal outside the list: an item with one is refused, while the
// dialog's own class is just left empty.
std::string ClassOfOrdinal(WORD ordinal) {
    switch (ordinal) {
    case 0x0080: return "BUTTON";
    case 0x0081: return "EDIT";
    case 0x0082: return "STATIC";
    case 0x0083: return "LISTBOX";
    case 0x0084: return "SCROLLBAR";
    case 0x0085: return "COMBOBOX";
    default: return std::string();
    }
}

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
    if (!data || !out) return false;
    Reader r(static_cast<const BYTE*>(data), size);
    DialogTemplate t;
    WORD first, second;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // 18 bytes is the fixed part of the plain form: two dwords, the item count and four shorts (8
    // + 2 + 8).
    if (size && size < 18) return false;
    first = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    second = static_cast<WORD>(bytes[2] | (bytes[3] << 8));
    WORD count = 0;
    // The bytes 01 00 FF FF mark the extended form. They were peeked at without moving the cursor,
    // because in the plain form they belong to the style.
    if (first == 1 && second == 0xFFFF) {
        t.extended = true;
        DWORD helpId;
        r.Word(&first);
        r.Word(&second);
        if (!r.Dword(&helpId) || !r.Dword(&t.exStyle) || !r.Dword(&t.style)) return false;
    } else {
        if (!r.Dword(&t.style) || !r.Dword(&t.exStyle)) return false;
    }
    if (!r.Word(&count) || !r.Short(&t.x) || !r.Short(&t.y) || !r.Short(&t.cx) || !r.Short(&t.cy)) return false;
    WORD classOrdinal;
    if (!r.NameOrOrdinal(&t.menu, &t.menuId) || !r.NameOrOrdinal(&t.className, &classOrdinal) ||
        !r.String(&t.title))
        return false;
    if (classOrdinal) t.className = classOrdinal == 0x8002 ? std::string() : ClassOfOrdinal(classOrdinal);
    if (t.style & DS_SETFONT) {
        t.hasFont = true;
        if (!r.Word(&t.pointSize)) return false;
        if (t.extended) {
            BYTE italic;
            if (!r.Word(&t.weight) || !r.Byte(&italic) || !r.Byte(&t.charSet)) return false;
            t.italic = italic != 0;
        }
        if (!r.String(&t.face)) return false;
    }
    for (WORD i = 0; i < count; ++i) {
        // Items start on a dword boundary, whatever length the strings or creation data before
        // them had.
        r.AlignDword();
        DialogItem item;
        if (t.extended) {
            DWORD helpId;
            if (!r.Dword(&helpId) || !r.Dword(&item.exStyle) || !r.Dword(&item.style)) return false;
        } else {
            if (!r.Dword(&item.style) || !r.Dword(&item.exStyle)) return false;
        }
        if (!r.Short(&item.x) || !r.Short(&item.y) || !r.Short(&item.cx) || !r.Short(&item.cy)) return false;
        if (t.extended) {
            if (!r.Dword(&item.id)) return false;
        } else {
            WORD id;
            if (!r.Word(&id)) return false;
            // Widened without sign: a stored 0xFFFF becomes 0x0000FFFF.
            item.id = id;
        }
        WORD ordinal;
        if (!r.NameOrOrdinal(&item.className, &ordinal)) return false;
        if (ordinal) {
            item.className = ClassOfOrdinal(ordinal);
            if (item.className.empty()) return false;
        }
        WORD titleOrdinal;
        // The ordinal is read only to move past it; it is not kept.
        if (!r.NameOrOrdinal(&item.title, &titleOrdinal)) return false;
        WORD extraSize;
        if (!r.Word(&extraSize)) return false;
        if (extraSize) {
            std::vector<BYTE> extra;
            if (!r.Bytes(extraSize, &extra)) return false;
            item.extra.push_back(static_cast<BYTE>(extraSize & 0xFF));
            item.extra.push_back(static_cast<BYTE>(extraSize >> 8));
            item.extra.insert(item.extra.end(), extra.begin(), extra.end());
        }
        t.items.push_back(item);
    }
    *out = t;
    return true;
}

}  // namespace tp
