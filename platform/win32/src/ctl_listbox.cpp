/* The "LISTBOX" control (single selection) over QListWidget. The items and
 * the selection live in the control; LBN_SELCHANGE reports only selections
 * made by the user (mouse or keys), never LB_SETCURSEL. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <QListWidget>

#include <cstring>
#include <string>
#include <vector>

namespace tp {
namespace {

// Runs a single-selection list as a window procedure over a Qt list widget. ListProc finds the
// ListWidget behind the window and answers from items and cur; handlers that change these then
// bring the Qt rows and the highlight into line. Keys, typed characters and clicks meet in
// UserSelect, which clamps the index and may notify the parent, while selection messages from the
// program use ShowSelection without notifying. The updating flag separates the two, because Qt
// emits the same signal for a click and for a change made by the code.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
};

class ListWidget : public QListWidget {
public:
    explicit ListWidget(QWidget* p) : QListWidget(p) {}
    // Row i of the widget shows items[i], so each insertion or removal has to be made in both at
    // the same index.
    std::vector<Item> items;
    // Index of the selected item, or -1 for none. It must stay below items.size(), since
    // UserSelect and the insert and delete handlers count from it.
    int cur = -1;
    bool updating = false;
};

ListWidget* List(HWND hwnd) { return dynamic_cast<ListWidget*>(WidgetFromHwnd(hwnd)); }

/* Case-insensitive comparison of CP1251 texts, as a sorted list orders them. */
int CompareNoCase(const std::string& a, const std::string& b) {
    // Both texts are compared as Unicode, so case is also ignored for Cyrillic letters, which a
    // bytewise comparison would not do.
    return FromCp1251(a.data(), static_cast<int>(a.size()))
        .compare(FromCp1251(b.data(), static_cast<int>(b.size())), Qt::CaseInsensitive);
}

void ShowSelection(ListWidget* l) {
    l->updating = true;
    if (l->cur < 0) {
        l->clearSelection();
        // Clearing the highlight alone would leave Qt's current row in place, and a later click on
        // that row would emit no currentRowChanged.
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(l->cur);
    }
    l->updating = false;
}

int Insert(ListWidget* l, int index, const char* text) {
    Item it;
    it.text = text ? text : "";
    // The index must be from 0 to Count, where Count appends; both callers make sure of it.
    l->items.insert(l->items.begin() + index, it);
    l->updating = true;
    l->insertItem(index, FromCp1251(it.text.data(), static_cast<int>(it.text.size())));
    l->updating = false;
    // The selected item moves down when something is inserted at or above it: with cur 2, an
    // insert at 1 makes it 3 and an insert at 3 leaves it. With no selection, -1 is below each
    // valid index and stays.
    if (l->cur >= index) ++l->cur;
    ShowSelection(l);
    return index;
}

/* A selection made by the user; notifies when LBS_NOTIFY is set. */
void UserSelect(HWND hwnd, ListWidget* l, int index) {
    // On an empty list the clamping below would end at -1, which is no item.
    if (l->items.empty()) return;
    if (index < 0) index = 0;
    if (index >= static_cast<int>(l->items.size())) index = static_cast<int>(l->items.size()) - 1;
    // Compared after clamping, so Down on the last of 5 items asks for 5, gets 4 and sends no
    // LBN_SELCHANGE.
    bool changed = index != l->cur;
    l->cur = index;
    ShowSelection(l);
    l->scrollToItem(l->item(index));
    // Sent last, so a parent that asks for LB_GETCURSEL in its handler gets the new selection.
    if (changed && (ControlStyle(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_SELCHANGE);
}

int Find(ListWidget* l, WPARAM start, const char* s, bool exact) {
    int n = static_cast<int>(l->items.size());
    if (!s || n == 0) return LB_ERR;
    QString what = FromCp1251(s);
    int from = static_cast<int>(start);
    // A start outside the list, or -1, begins the search at item 0.
    if (from < -1 || from >= n) from = -1;
    for (int k = 1; k <= n; ++k) {
        // The search begins after start, wraps round and tests start itself last: with 5 items and
        // start 3 the order is 4, 0, 1, 2, 3.
        int i = (from + k) % n;
        QString text = FromCp1251(l->items[i].text.data(), static_cast<int>(l->items[i].text.size()));
        bool hit = exact ? text.compare(what, Qt::CaseInsensitive) == 0
                         : text.startsWith(what, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return LB_ERR;
}

int Count(ListWidget* l) { return static_cast<int>(l->items.size()); }
bool ValidIndex(ListWidget* l, int index) { return index >= 0 && index < Count(l); }

/* LB_ADDSTRING: at the end, or in its place among sorted items (LBS_SORT). */
LRESULT OnAddString(HWND hwnd, ListWidget* l, const char* s) {
    int n = Count(l), at = n;
    // The scan passes items that compare equal, so a new duplicate lands after the old ones.
    // Adding "b" to "a", "c" gives index 1.
    if (ControlStyle(hwnd) & LBS_SORT) {
        std::string text = s ? s : "";
        at = 0;
        while (at < n && CompareNoCase(l->items[at].text, text) <= 0) ++at;
    }
    return Insert(l, at, s);
}

/* LB_INSERTSTRING: at the index, -1 for the end; no sorting. */
LRESULT OnInsertString(ListWidget* l, int index, const char* s) {
    if (index == -1) index = Count(l);
    if (index < 0 || index > Count(l)) return LB_ERR;
    return Insert(l, index, s);
}

/* LB_DELETESTRING: the count left; the selection moves with its item. */
LRESULT OnDeleteString(ListWidget* l, int index) {
    if (!ValidIndex(l, index)) return LB_ERR;
    l->items.erase(l->items.begin() + index);
    l->updating = true;
    // takeItem removes the row and hands the item to the caller, so it must be deleted here.
    // Taking the current row makes Qt pick another one and emit a signal, which the flag keeps
    // from counting as a user's choice.
    delete l->takeItem(index);
    l->updating = false;
    // With cur 3, deleting item 1 makes it 2, and deleting item 3 leaves no selection.
    if (l->cur == index) l->cur = -1;
    else if (l->cur > index) --l->cur;
    ShowSelection(l);
    return Count(l);
}

LRESULT OnResetContent(ListWidget* l) {
    l->items.clear();
    l->updating = true;
    l->clear();
    l->updating = false;
    // The widget has no rows left to highlight, so ShowSelection is not needed.
    l->cur = -1;
    return 0;
}

/* LB_SETCURSEL: selects and shows the item; an index out of range clears
 * the selection and answers LB_ERR. */
LRESULT OnSetCurSel(ListWidget* l, int index) {
    if (!ValidIndex(l, index)) {
        l->cur = -1;
        ShowSelection(l);
        return LB_ERR;
    }
    l->cur = index;
    ShowSelection(l);
    l->scrollToItem(l->item(index));
    return index;
}

LRESULT OnGetText(ListWidget* l, int index, LPARAM buffer) {
    if (!ValidIndex(l, index) || !buffer) return LB_ERR;
    const std::string& text = l->items[index].text;
    // Copies the terminator too. The message carries no buffer size, so the caller must provide
    // LB_GETTEXTLEN + 1 bytes.
    memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

/* LB_SELECTSTRING: selects the first item from start that begins with s. */
LRESULT OnSelectString(ListWidget* l, WPARAM start, const char* s) {
    int found = Find(l, start, s, false);
    // A failed search keeps the present selection. A hit is not reported to the parent, as the
    // program made the choice itself.
    if (found != LB_ERR) {
        l->cur = found;
        ShowSelection(l);
    }
    return found;
}

/* LB_SETITEMDATA: index -1 sets every item's value. */
LRESULT OnSetItemData(ListWidget* l, int index, LPARAM data) {
    if (index == -1) {
        for (Item& it : l->items) it.data = static_cast<ULONG_PTR>(data);
        return LB_OKAY;
    }
    if (!ValidIndex(l, index)) return LB_ERR;
    l->items[index].data = static_cast<ULONG_PTR>(data);
    return LB_OKAY;
}

LRESULT OnGetTopIndex(ListWidget* l) {
    QListWidgetItem* top = l->itemAt(0, 0);
    // No item at the top corner, as in an empty list, gives 0.
    return top ? l->row(top) : 0;
}

LRESULT OnSetTopIndex(ListWidget* l, int index) {
    if (!ValidIndex(l, index)) return LB_ERR;
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

/* The arrows, Home, End and the page keys move the selection as a user's
 * choice (LBN_SELCHANGE). */
LRESULT OnKeyDown(HWND hwnd, ListWidget* l, WPARAM vk) {
    // A page is the number of whole rows less one, so one row stays in view: height 100 and rows
    // of 16 give 6 - 1 = 5. The inner max guards the division, because an empty list has no row
    // height; the outer one keeps the step at 1 or more.
    int page = std::max(1, l->viewport()->height() / std::max(1, l->sizeHintForRow(0)) - 1);
    switch (vk) {
    case VK_UP: UserSelect(hwnd, l, l->cur < 0 ? 0 : l->cur - 1); break;
    case VK_DOWN: UserSelect(hwnd, l, l->cur < 0 ? 0 : l->cur + 1); break;
    case VK_HOME: UserSelect(hwnd, l, 0); break;
    case VK_END: UserSelect(hwnd, l, Count(l) - 1); break;
    case VK_PRIOR: UserSelect(hwnd, l, l->cur - page); break;
    case VK_NEXT: UserSelect(hwnd, l, l->cur + page); break;
    default: break;
    }
    return 0;
}

/* A typed character selects the next item starting with it. */
LRESULT OnChar(HWND hwnd, ListWidget* l, WPARAM ch) {
    char s[2] = {static_cast<char>(ch & 0xFF), 0};
    if (static_cast<unsigned char>(s[0]) < 0x20) return 0;
    // Starting from the selection makes repeated presses of a letter walk through its items and
    // wrap round. A cur of -1 survives the trip through WPARAM, because Find casts it back to int.
    int found = Find(l, static_cast<WPARAM>(l->cur), s, false);
    if (found != LB_ERR) UserSelect(hwnd, l, found);
    return 0;
}

LRESULT NotifyFocus(HWND hwnd, UINT code) {
    if (ControlStyle(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
    return 0;
}

// FIXME: one selection only (no LBS_MULTIPLESEL, LBS_EXTENDEDSEL); no owner-drawn items; no horizontal extent.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListWidget* l = List(hwnd);
    if (!l) return DefWindowProcA(hwnd, msg, wParam, lParam);
    const int index = static_cast<int>(wParam);
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (msg) {
    case LB_ADDSTRING: return OnAddString(hwnd, l, text);
    case LB_INSERTSTRING: return OnInsertString(l, index, text);
    case LB_DELETESTRING: return OnDeleteString(l, index);
    case LB_RESETCONTENT: return OnResetContent(l);
    case LB_GETCOUNT: return Count(l);
    case LB_GETCURSEL: return l->cur;
    case LB_SETCURSEL: return OnSetCurSel(l, index);
    case LB_GETSEL: return ValidIndex(l, index) ? (index == l->cur ? 1 : 0) : LB_ERR;
    case LB_GETTEXT: return OnGetText(l, index, lParam);
    case LB_GETTEXTLEN: return ValidIndex(l, index) ? static_cast<LRESULT>(l->items[index].text.size()) : LB_ERR;
    case LB_FINDSTRING: return Find(l, wParam, text, false);
    case LB_FINDSTRINGEXACT: return Find(l, wParam, text, true);
    case LB_SELECTSTRING: return OnSelectString(l, wParam, text);
    case LB_SETITEMDATA: return OnSetItemData(l, index, lParam);
    case LB_GETITEMDATA: return ValidIndex(l, index) ? static_cast<LRESULT>(l->items[index].data) : LB_ERR;
    case LB_GETTOPINDEX: return OnGetTopIndex(l);
    case LB_SETTOPINDEX: return OnSetTopIndex(l, index);
    // With no row to measure, the font height stands in.
    case LB_GETITEMHEIGHT: return Count(l) ? l->sizeHintForRow(0) : l->fontMetrics().height();
    case LB_SETHORIZONTALEXTENT: return 0;
    case LB_GETHORIZONTALEXTENT: return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return OnKeyDown(hwnd, l, wParam);
    case WM_CHAR: return OnChar(hwnd, l, wParam);
    case WM_SETFOCUS: return NotifyFocus(hwnd, LBN_SETFOCUS);
    case WM_KILLFOCUS: return NotifyFocus(hwnd, LBN_KILLFOCUS);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

QWidget* MakeList(HWND hwnd, QWidget* parent, const CREATESTRUCTA& cs) {
    auto* l = new ListWidget(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    l->setSelectionMode((style & LBS_NOSEL) ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE)) l->setFrameShape(QFrame::NoFrame);
    l->setContextMenuPolicy(Qt::NoContextMenu);
    /* a click by the user */
    QObject::connect(l, &QListWidget::currentRowChanged, [l, hwnd](int row) {
        // Skips changes made by the code itself and the -1 that Qt reports when no row is current.
        // What remains goes through UserSelect, like the keys.
        if (l->updating || row < 0) return;
        UserSelect(hwnd, l, row);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [l, hwnd](QListWidgetItem*) {
        if (!l->updating && (ControlStyle(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_DBLCLK);
    });
    l->setEnabled(!(cs.style & WS_DISABLED));
    return l;
}

}  // namespace

// MakeList builds the widget for each window of this class, and ListProc then relies on it being a
// ListWidget.
void RegisterListBoxClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ListProc;
    wc.lpszClassName = "LISTBOX";
    RegisterClassWithWidget(wc, MakeList);
}

}  // namespace tp
