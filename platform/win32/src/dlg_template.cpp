/* Reading dialog templates as resource compilers write them. */
#include "dlg_template.h"

#include <tp/cp1251.h>

#include <QString>

namespace tp {
namespace {

class Reader {
public:
    Reader(const BYTE* base, size_t size) : base_(base), p_(base), end_(size ? base + size : nullptr) {}

    bool Word(WORD* w) {
        if (!Have(2)) return false;
        *w = static_cast<WORD>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return true;
    }
    bool Dword(DWORD* d) {
        WORD lo, hi;
        if (!Word(&lo) || !Word(&hi)) return false;
        *d = lo | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    bool Short(short* s) {
        WORD w;
        if (!Word(&w)) return false;
        *s = static_cast<short>(w);
        return true;
    }
    bool Byte(BYTE* b) {
        if (!Have(1)) return false;
        *b = *p_++;
        return true;
    }
    bool String(std::string* s) {
        QString text;
        for (;;) {
            WORD c;
            if (!Word(&c)) return false;
            if (!c) break;
            text.append(QChar(c));
        }
        *s = ToCp1251(text).toStdString();
        return true;
    }
    /* A name or an ordinal (0xFFFF, then the number); 0x0000 is neither. */
    bool NameOrOrdinal(std::string* name, WORD* ordinal) {
        WORD first;
        if (!Have(2)) return false;
        first = static_cast<WORD>(p_[0] | (p_[1] << 8));
        *ordinal = 0;
        name->clear();
        if (first == 0xFFFF) {
            p_ += 2;
            return Word(ordinal);
        }
        return String(name);
    }
    bool Bytes(size_t n, std::vector<BYTE>* out) {
        if (!Have(n)) return false;
        out->assign(p_, p_ + n);
        p_ += n;
        return true;
    }
    void AlignDword() {
        size_t off = static_cast<size_t>(p_ - base_);
        p_ = base_ + ((off + 3) & ~static_cast<size_t>(3));
    }

private:
    bool Have(size_t n) const { return !end_ || (p_ <= end_ && static_cast<size_t>(end_ - p_) >= n); }
    const BYTE* base_;
    const BYTE* p_;
    const BYTE* end_;
};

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
    if (size && size < 18) return false;
    first = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    second = static_cast<WORD>(bytes[2] | (bytes[3] << 8));
    WORD count = 0;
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
            item.id = id;
        }
        WORD ordinal;
        if (!r.NameOrOrdinal(&item.className, &ordinal)) return false;
        if (ordinal) {
            item.className = ClassOfOrdinal(ordinal);
            if (item.className.empty()) return false;
        }
        WORD titleOrdinal;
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
