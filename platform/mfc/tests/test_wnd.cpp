// Window objects: creation-time subclassing, message-map dispatch through
// the real input path, base-map chaining, Default(), handle maps, command
// dispatch, destruction order and replaced table entries.
#include <afxwin.h>

#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the window classes below, which append events in the order they occur. SetUp empties
// it for each test.
std::vector<std::string> g_log;

void Log(const std::string& s) { g_log.push_back(s); }

// Gives each test an application and a visible top window to use as a parent. The application must
// exist before the window is created. The top window is a plain CWnd, so it adds nothing to the
// log.
class WndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tp::EnsureApplication();
        g_log.clear();
        m_top.CreateEx(0, NULL, "top", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL);
        ASSERT_NE(m_top.m_hWnd, nullptr);
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself. The test body's local window objects are
        // already gone when this runs.
        if (m_top.m_hWnd != NULL)
            m_top.DestroyWindow();
        // Drops the temporary wrappers that FromHandle made for handles without an object, so none
        // is carried over to the next test.
        CWnd::DeleteTempMap();
    }
    CWnd m_top;
};

// Each handler stores its arguments or counts its calls, so a test can see which map entry ran.
// Starting values such as -1 and 99 are ones that the tests never send, which makes a handler that
// did not run visible.
class CProbeWnd : public CWnd {
public:
    int m_cx = -1, m_cy = -1;
    UINT m_nSizeType = 99;
    std::string m_keys;
    // Neither NULL nor a real object, so even a NULL passed to OnSetFocus would show as a change.
    // It is only compared and must not be dereferenced.
    CWnd* m_pOldFocus = reinterpret_cast<CWnd*>(1);
    UINT m_nRangeId = 0;
    int m_nClicks = 0;
    int m_nCommands = 0;
    BOOL m_bDisable = FALSE;
    UINT m_nNotifyCode = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The window name may be NULL, and a std::string must not be built from a null pointer.
        Log("create:" + std::string(lpcs->lpszName ? lpcs->lpszName : ""));
        // The result decides whether creation goes on; -1 would abort it.
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_nSizeType = nType;
        m_cx = cx;
        m_cy = cy;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT)
    {
        m_keys += "down:" + std::to_string(nChar) + "x" + std::to_string(nRepCnt) + " ";
    }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { m_keys += "char:" + std::string(1, (char)nChar) + " "; }
    afx_msg void OnKeyUp(UINT nChar, UINT, UINT) { m_keys += "up:" + std::to_string(nChar) + " "; }
    afx_msg void OnSetFocus(CWnd* pOldWnd) { m_pOldFocus = pOldWnd; }
    // Mixes both parameters so that swapped or lost ones show: 4 and 2 give 42, while 2 and 4
    // would give 24.
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam * 10 + lParam); }
    afx_msg void OnRange(UINT nID) { m_nRangeId = nID; }
    afx_msg void OnClicked() { m_nClicks++; }
    afx_msg void OnPlainCommand() { m_nCommands++; }
    // Runs when command 300 is about to be routed; disabling it here keeps OnPlainCommand from
    // being called.
    afx_msg void OnUpdatePlainCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bDisable); }
    afx_msg void OnNotifyCode(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The value put into *pResult becomes the return value of the WM_NOTIFY message.
        m_nNotifyCode = pNMHDR->code;
        *pResult = 55;
    }
    DECLARE_MESSAGE_MAP()
};

// Both ends of the command range belong to it, so 109 matches and 110 does not. ON_NOTIFY takes
// the notification code first and the control's id second.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_KEYUP()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_USER + 1, OnUser)
    ON_COMMAND_RANGE(100, 109, OnRange)
    ON_BN_CLICKED(200, OnClicked)
    ON_COMMAND(300, OnPlainCommand)
    ON_UPDATE_COMMAND_UI(300, OnUpdatePlainCommand)
    ON_NOTIFY(2001, 400, OnNotifyCode)
END_MESSAGE_MAP()

// A derived map: its own entries first, the base map's for the rest.
class CDerivedProbe : public CProbeWnd {
public:
    int m_nOwnSize = 0;
    // OnSize is not virtual. It takes the place of the base handler only because this class's map
    // is searched first, and since it does not call the base, m_cx stays -1.
    afx_msg void OnSize(UINT, int cx, int) { m_nOwnSize = cx; }
    afx_msg LRESULT OnUser2(WPARAM, LPARAM) { return 2; }
    DECLARE_MESSAGE_MAP()
};

// The second name links to the map where the search goes on when no entry here matches.
BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_USER + 2, OnUser2)
END_MESSAGE_MAP()

TEST_F(WndTest, CreationReachesTheMapAndMessagesAreCracked)
{
    CProbeWnd wnd;
    // A NULL class name selects the library's default window class. WS_CHILD is not passed; Create
    // adds it, as the style check below confirms.
    ASSERT_TRUE(wnd.Create(NULL, "probe", WS_VISIBLE, CRect(0, 0, 50, 40), &m_top, 7));
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "create:probe");   // WM_CREATE reached the object's map
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.GetDlgCtrlID(), 7);
    EXPECT_TRUE(wnd.GetStyle() & WS_CHILD);
    EXPECT_EQ(wnd.GetParent(), &m_top);

    // WM_SIZE is sent during the call, not queued, so the new size can be read straight away.
    wnd.MoveWindow(0, 0, 123, 45);
    EXPECT_EQ(wnd.m_cx, 123);
    EXPECT_EQ(wnd.m_cy, 45);
    EXPECT_EQ(wnd.m_nSizeType, (UINT)SIZE_RESTORED);

    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 4, 2), 42);
}

TEST_F(WndTest, KeysOfTheInputPathReachTheFocusWindowsMap)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create(NULL, "keys", WS_VISIBLE, CRect(0, 0, 50, 40), &m_top, 1));
    CWnd other;
    ASSERT_TRUE(other.Create(NULL, "other", WS_VISIBLE, CRect(60, 0, 90, 40), &m_top, 2));
    // Gives the focus a known previous owner, which both SetFocus's return value and the
    // OnSetFocus argument must then name.
    other.SetFocus();
    CWnd* pPrevious = wnd.SetFocus();
    EXPECT_EQ(pPrevious, &other);
    EXPECT_EQ(wnd.m_pOldFocus, &other);
    EXPECT_EQ(CWnd::GetFocus(), &wnd);

    // A key with a character produces down, char and up; VK_LEFT has none, so only down and up
    // follow. The codes logged are 65 for 'A' and 37 for VK_LEFT.
    tp::KeyPress('A', 0, 'a');
    tp::KeyPress(VK_LEFT);
    EXPECT_EQ(wnd.m_keys, "down:65x1 char:a up:65 down:37x1 up:37 ");
}

TEST_F(WndTest, DerivedMapComesFirstAndChainsToTheBase)
{
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.Create(NULL, "derived", WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 1));
    // Both maps have a WM_SIZE entry; the search stops at the derived one.
    wnd.MoveWindow(0, 0, 77, 20);
    EXPECT_EQ(wnd.m_nOwnSize, 77);
    EXPECT_EQ(wnd.m_cx, -1);                            // the base's handler is hidden
    EXPECT_EQ(wnd.SendMessage(WM_USER + 2), 2);         // own entry
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 1, 1), 11);  // base entry
    EXPECT_EQ(g_log.size(), 1u);                        // base's WM_CREATE too
}

TEST_F(WndTest, CommandsRangesControlsAndNotifications)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create(NULL, "cmd", WS_VISIBLE, CRect(0, 0, 200, 100), &m_top, 1));

    // The low word of wParam is the command id. A zero high word and zero lParam mean that it
    // comes from no control.
    wnd.SendMessage(WM_COMMAND, 105, 0);
    EXPECT_EQ(wnd.m_nRangeId, 105u);
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 110, 0), 0);   // outside the range: unhandled
    EXPECT_EQ(wnd.m_nRangeId, 105u);

    // A real button's click notifies its parent's map.
    CButton button;
    ASSERT_TRUE(button.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &wnd, 200));
    button.SendMessage(BM_CLICK);
    // Handles whatever the click left in the queue before the counter is read.
    tp::ProcessPendingMessages();
    EXPECT_EQ(wnd.m_nClicks, 1);

    // A menu command is routed only while its update handler enables it.
    wnd.SendMessage(WM_COMMAND, 300, 0);
    EXPECT_EQ(wnd.m_nCommands, 1);
    wnd.m_bDisable = TRUE;
    wnd.SendMessage(WM_COMMAND, 300, 0);
    EXPECT_EQ(wnd.m_nCommands, 1);

    CWnd child;
    ASSERT_TRUE(child.Create(NULL, "n", WS_VISIBLE, CRect(0, 30, 20, 50), &wnd, 400));
    // The fields are the sending window, its id and the code. The code 2001 and the id 400 must
    // both match the map entry.
    NMHDR nm = { child.m_hWnd, 400, 2001 };
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 400, (LPARAM)&nm), 55);
    EXPECT_EQ(wnd.m_nNotifyCode, 2001u);
    nm.code = 2002;   // no entry for this code
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 400, (LPARAM)&nm), 0);
}

// A window class with a procedure of its own, to be subclassed.
std::vector<UINT> g_classProcMessages;
// Records each message, so a test can tell whether it got past the object's map. The fixed answer
// 77 identifies this procedure. The rest goes to DefWindowProcA, whose nonzero answer to
// WM_NCCREATE lets creation continue.
LRESULT CALLBACK ClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_classProcMessages.push_back(msg);
    if (msg == WM_USER + 5)
        return 77;
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

void RegisterOwnClass()
{
    WNDCLASSA wc;
    // A class name can be registered only once, so a repeated call must leave here.
    if (::GetClassInfoA(NULL, "TpMfcOwnProc", &wc))
        return;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = ClassProc;
    wc.lpszClassName = "TpMfcOwnProc";
    ASSERT_NE(::RegisterClassA(&wc), 0);
}

class CDefaultProbe : public CWnd {
public:
    // Default() hands the current message to the procedure that was in place before subclassing.
    // The sum 77 + 1 = 78 proves that both the handler and ClassProc ran.
    afx_msg LRESULT OnAsk(WPARAM, LPARAM) { return Default() + 1; }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) { return CWnd::OnCreate(lpcs); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDefaultProbe, CWnd)
    ON_MESSAGE(WM_USER + 5, OnAsk)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WndTest, DefaultReachesTheClassProcedureOfASubclassedWindow)
{
    RegisterOwnClass();
    g_classProcMessages.clear();

    // Created by the object: the class procedure still sees the creation.
    CDefaultProbe created;
    // For a child window the menu argument carries the control id, here 3.
    ASSERT_TRUE(created.CreateEx(0, "TpMfcOwnProc", "c", WS_CHILD, 0, 0, 10, 10, m_top.m_hWnd, (HMENU)3));
    EXPECT_NE(std::find(g_classProcMessages.begin(), g_classProcMessages.end(), (UINT)WM_NCCREATE), g_classProcMessages.end());
    EXPECT_NE(std::find(g_classProcMessages.begin(), g_classProcMessages.end(), (UINT)WM_CREATE), g_classProcMessages.end());
    EXPECT_EQ(created.SendMessage(WM_USER + 5), 78);

    // A foreign window subclassed afterwards.
    HWND hWnd = ::CreateWindowExA(0, "TpMfcOwnProc", "f", WS_CHILD, 0, 0, 10, 10, m_top.m_hWnd, (HMENU)4, NULL, NULL);
    ASSERT_NE(hWnd, nullptr);
    // A handle without an object gets a temporary wrapper, and asking again returns the same one.
    // It is not in the permanent map and leaves the window procedure alone, so the message below
    // still answers 77.
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), pTemp);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(::SendMessageA(hWnd, WM_USER + 5, 0, 0), 77);

    CDefaultProbe sub;
    // From here on the window's messages enter sub's map first, and FromHandle returns sub in
    // place of the temporary wrapper.
    ASSERT_TRUE(sub.SubclassWindow(hWnd));
    EXPECT_FALSE(CDefaultProbe().SubclassWindow(hWnd));   // already has an object
    EXPECT_EQ(CWnd::FromHandle(hWnd), &sub);
    EXPECT_EQ(::SendMessageA(hWnd, WM_USER + 5, 0, 0), 78);
    g_classProcMessages.clear();
    ::SendMessageA(hWnd, WM_USER + 9, 0, 0);   // not in the map: the class procedure
    EXPECT_EQ(g_classProcMessages, std::vector<UINT>{WM_USER + 9});

    // Puts ClassProc back and detaches the object, but the window lives on. The test therefore has
    // to destroy it through the handle.
    EXPECT_EQ(sub.UnsubclassWindow(), hWnd);
    EXPECT_EQ(sub.m_hWnd, nullptr);
    EXPECT_EQ(::SendMessageA(hWnd, WM_USER + 5, 0, 0), 77);
    ::DestroyWindow(hWnd);
    EXPECT_FALSE(CWnd().SubclassWindow(hWnd));   // a dead handle
}

// Logs both ends of destruction: OnDestroy answers WM_DESTROY, while PostNcDestroy is the last
// call, made after WM_NCDESTROY. The test creates these objects on the stack, so PostNcDestroy
// must not delete them.
class CDestroyProbe : public CWnd {
public:
    std::string m_name;
    bool* m_pPostNcDestroy = nullptr;
    explicit CDestroyProbe(const char* name) : m_name(name) {}
    afx_msg void OnDestroy()
    {
        Log("destroy:" + m_name);
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override
    {
        Log("post:" + m_name);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDestroyProbe, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(WndTest, DestructionReachesParentsBeforeChildrenAndDetachesEveryObject)
{
    CDestroyProbe parent("parent"), child("child"), grandchild("grandchild");
    ASSERT_TRUE(parent.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 100, 100), &m_top, 1));
    ASSERT_TRUE(child.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 2));
    ASSERT_TRUE(grandchild.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 20, 20), &child, 3));
    // Saved now because m_hWnd is NULL after destruction, and the handle is needed to check that
    // the map entry is gone.
    HWND hWndChild = child.m_hWnd;
    g_log.clear();

    // WM_DESTROY travels from the parent down, while WM_NCDESTROY reaches the innermost window
    // first; hence the two opposite orders below.
    EXPECT_TRUE(parent.DestroyWindow());
    const std::vector<std::string> expected = {
        "destroy:parent", "destroy:child", "destroy:grandchild",
        "post:grandchild", "post:child", "post:parent"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(grandchild.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWndChild), nullptr);
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST_F(WndTest, ModifyStyleAndWrappers)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(NULL, "text", WS_VISIBLE | WS_BORDER, CRect(10, 10, 60, 40), &m_top, 9));
    // The first argument is the set of style bits to remove, the second the set to add.
    EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, WS_TABSTOP));
    EXPECT_EQ(wnd.GetStyle() & (WS_BORDER | WS_TABSTOP), (DWORD)WS_TABSTOP);
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_TABSTOP));   // no change: FALSE

    CString text;
    wnd.SetWindowText("\xCF\xF0\xE8\xE2\xE5\xF2");
    wnd.GetWindowText(text);
    EXPECT_STREQ(text, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(m_top.GetDlgItem(9), &wnd);
    EXPECT_EQ(m_top.GetDlgItem(12345), nullptr);

    CRect rc;
    wnd.GetClientRect(&rc);
    // The rectangle gives 60 - 10 = 50 by 40 - 10 = 30. With WS_BORDER already removed, the client
    // area is expected to fill the window.
    EXPECT_EQ(rc.Width(), 50);
    EXPECT_EQ(rc.Height(), 30);
    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.IsWindowVisible());
    EXPECT_EQ(CWnd::FromHandle(NULL), nullptr);
}

TEST_F(WndTest, RegisteredClassNamesAreSharedByEqualAttributes)
{
    // The class name is built from the attributes, so equal requests give equal text. An HBRUSH
    // may also be a system colour index plus one, as here.
    LPCTSTR lpszA = AfxRegisterWndClass(CS_DBLCLKS, NULL, (HBRUSH)(COLOR_WINDOW + 1));
    LPCTSTR lpszB = AfxRegisterWndClass(CS_DBLCLKS, NULL, (HBRUSH)(COLOR_WINDOW + 1));
    LPCTSTR lpszC = AfxRegisterWndClass(CS_HREDRAW);
    ASSERT_NE(lpszA, nullptr);
    EXPECT_STREQ(lpszA, lpszB);
    EXPECT_STRNE(lpszA, lpszC);
    WNDCLASSA wc;
    ASSERT_TRUE(::GetClassInfoA(NULL, lpszA, &wc));
    EXPECT_EQ(wc.style, (UINT)CS_DBLCLKS);
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Create(lpszC, "registered", WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 1));
    EXPECT_EQ(g_log.back(), "create:registered");
}

TEST_F(WndTest, MemoryDeviceContextDrawsIntoItsBitmap)
{
    // A NULL window stands for the whole screen.
    CClientDC screen(NULL);
    EXPECT_GT(screen.GetDeviceCaps(LOGPIXELSY), 0);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made compatible with the screen because a new memory context holds a one-pixel monochrome
    // bitmap, which would give a monochrome result. Attach hands the handle to the CBitmap, which
    // deletes it.
    ASSERT_TRUE(bitmap.Attach(::CreateCompatibleBitmap(screen.m_hDC, 16, 16)));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, 16, 16), RGB(255, 255, 255));
    // The arguments are x, y, width and height, so pixels 2 to 5 are filled each way: (3, 3) lies
    // inside and (10, 10) outside.
    dc.FillSolidRect(2, 2, 4, 4, RGB(200, 10, 20));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(200, 10, 20));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
    // FillSolidRect sets the background colour to paint with and leaves it set.
    EXPECT_EQ(dc.GetBkColor(), RGB(200, 10, 20));
    CSize size = dc.GetTextExtent(CString("WWW"));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    EXPECT_EQ(dc.GetTextExtent("", 0).cx, 0);
    // The bitmap is declared after the context and so destroyed before it. It must be deselected
    // first, because a bitmap still selected into a context cannot be deleted.
    dc.SelectObject(pOld);
}

// ---- Replacing an entry of a class's table of virtual functions ------------

}  // namespace

// Has a table of its own because it overrides OnCommand, so patching that table leaves other CWnd
// classes alone.
class CSlotWnd : public CWnd {
public:
    int m_nOwn = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_nOwn++;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Never constructed: a class of external linkage, so that the compiler
// keeps the handler it can only see entered through a table.
int g_nFiltered = 0;
class CSlotFilter : public CSlotWnd {
public:
    // Entered through the table with a CSlotWnd; blocks command 999.
    BOOL OnFilterCommand(WPARAM wParam, LPARAM lParam)
    {
        // The counter is global because the object behind this is really a CSlotWnd, with no room
        // for members added by the filter class.
        g_nFiltered++;
        if (LOWORD(wParam) == 999)
            return FALSE;
        // The qualified name calls the function directly. A virtual call would go through the
        // replaced entry and come back here without end.
        return CSlotWnd::OnCommand(wParam, lParam);
    }
};

namespace {

template<class PMF>
size_t VirtualSlot(PMF pmf)
{
    struct { uintptr_t ptr; ptrdiff_t adj; } rep;
    static_assert(sizeof(rep) == sizeof(pmf), "Itanium pointer to member");
    memcpy(&rep, &pmf, sizeof(rep));
    // The lowest bit marks a virtual function; without it the first word is a code address and no
    // slot could be worked out.
    EXPECT_EQ(rep.ptr & 1, 1u) << "not a virtual function";
    return (rep.ptr - 1) / sizeof(void*);
}

template<class PMF>
void* FunctionAddress(PMF pmf)
{
    // For a function that is not virtual the first word is its code address, so this must not be
    // used on a virtual one.
    struct { uintptr_t ptr; ptrdiff_t adj; } rep;
    memcpy(&rep, &pmf, sizeof(rep));
    return (void*)rep.ptr;
}

void* ReplaceEntry(void** vtbl, size_t slot, void* pNew)
{
    DWORD dwOld = 0;
    // The table normally lies in read-only memory, so the write would fault without this call.
    EXPECT_TRUE(::VirtualProtect(&vtbl[slot], sizeof(void*), PAGE_EXECUTE_READWRITE, &dwOld));
    void* pOld = vtbl[slot];
    vtbl[slot] = pNew;
    return pOld;
}

TEST_F(WndTest, ReplacedTableEntryTakesEffectForExistingObjects)
{
    CSlotWnd existing;
    ASSERT_TRUE(existing.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 1));
    // The table pointer is the first word of the object. All objects whose exact class is CSlotWnd
    // share this table.
    void** vtbl = *(void***)&existing;
    // An override keeps its base's slot, so the index taken from CWnd also fits CSlotWnd's table.
    size_t slot = VirtualSlot(&CWnd::OnCommand);
    g_nFiltered = 0;
    // The call to OnCommand is made inside the library through the table, so a changed entry takes
    // effect without recompiling the caller.
    existing.SendMessage(WM_COMMAND, 999, 0);
    EXPECT_EQ(existing.m_nOwn, 1);   // the class's own entry so far

    void* pOld = ReplaceEntry(vtbl, slot, FunctionAddress(&CSlotFilter::OnFilterCommand));

    existing.SendMessage(WM_COMMAND, 999, 0);
    EXPECT_EQ(g_nFiltered, 1);
    EXPECT_EQ(existing.m_nOwn, 1);   // blocked before the class's own OnCommand
    existing.SendMessage(WM_COMMAND, 5, 0);
    EXPECT_EQ(g_nFiltered, 2);
    EXPECT_EQ(existing.m_nOwn, 2);   // passed on

    // Objects created later share the table.
    CSlotWnd later;
    ASSERT_TRUE(later.Create(NULL, NULL, WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 2));
    later.SendMessage(WM_COMMAND, 999, 0);
    EXPECT_EQ(g_nFiltered, 3);

    // The table outlives this test and serves every CSlotWnd in the process, so the old entry has
    // to go back.
    ReplaceEntry(vtbl, slot, pOld);
    existing.SendMessage(WM_COMMAND, 999, 0);
    EXPECT_EQ(g_nFiltered, 3);
    EXPECT_EQ(existing.m_nOwn, 3);
}

}  // namespace
