/* Little-endian reading of resource templates (dialogs, menus): bounded by
 * the resource's size when it is known, UTF-16 strings turned into CP1251. */
#ifndef TP_RES_READER_H
#define TP_RES_READER_H

#include <windows.h>

#include <tp/cp1251.h>

#include <QString>

#include <string>
#include <vector>

namespace tp {

class TemplateReader {
public:
    /* end null: the size is unknown and reads are not bounded. */
    TemplateReader(const BYTE* base, const BYTE* end) : base_(base), p_(base), end_(end) {}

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
    /* A NUL-terminated UTF-16 string. */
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
        if (!Have(2)) return false;
        const WORD first = static_cast<WORD>(p_[0] | (p_[1] << 8));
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
    /* Moves to an offset from the start; false when it lies past the end. */
    bool Seek(size_t offset) {
        if (end_ && offset > static_cast<size_t>(end_ - base_)) return false;
        p_ = base_ + offset;
        return true;
    }

private:
    bool Have(size_t n) const { return !end_ || (p_ <= end_ && static_cast<size_t>(end_ - p_) >= n); }

    const BYTE* base_;
    const BYTE* p_;
    const BYTE* end_;
};

}  // namespace tp

#endif
