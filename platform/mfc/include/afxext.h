/* Extension classes: the splitter window. */
#ifndef TP_AFXEXT_H
#define TP_AFXEXT_H

#include "afxwin.h"

TP_BEGIN_EXPORTS

/* Splitter styles. */
#define SPLS_DYNAMIC_SPLIT 0x0001
#define SPLS_INVERT_TRACKER 0x0002

/* A window that lays out panes in rows and columns with bars between them.
 * Its window class is "AfxMDIFrame42"; pane (row, col) is the child with id
 * AFX_IDW_PANE_FIRST + row * 16 + col. */
class AFX_EXT_CLASS CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    virtual ~CSplitterWnd();

    /* A dynamic splitter (at most 2 x 2) whose first pane is a view of
     * pContext->m_pNewViewClass. */
    virtual BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                        CCreateContext* pContext,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                        UINT nID = AFX_IDW_PANE_FIRST);
    /* A static splitter of nRows x nCols (at most 16 each); the panes are
     * created afterwards with CreateView. */
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                              DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    /* Creates pane (row, col) as a window of pViewClass with pContext;
     * FALSE when the class cannot be created, the pane is out of range or
     * already exists, or the window fails. */
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    DWORD GetScrollStyle() const;
    void SetScrollStyle(DWORD dwStyle);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    BOOL IsChildPane(CWnd* pWnd, int& row, int& col) { return IsChildPane(pWnd, &row, &col); }
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }

    virtual void RecalcLayout();
    /* The pane that holds the frame's active view (or the focus). */
    virtual CWnd* GetActivePane(int* pRow = NULL, int* pCol = NULL);
    /* Makes the pane (or pWnd) the frame's active view, or gives it the focus. */
    virtual void SetActivePane(int row, int col, CWnd* pWnd = NULL);
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    virtual void DeleteView(int row, int col);

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

protected:
    BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
    /* Which bar (row bar: 0.., column bar: 16..) is at a client point; -1 if none. */
    int HitTestBar(CPoint pt) const;
    void GetBarRect(int nBar, CRect& rect) const;

public:
    CRuntimeClass* m_pDynamicViewClass;
    int m_nMaxRows, m_nMaxCols;
    int m_cxSplitter, m_cySplitter;
    int m_cxBorderShare, m_cyBorderShare;
    int m_cxSplitterGap, m_cySplitterGap;
    int m_cxBorder, m_cyBorder;
    int m_nRows, m_nCols;
    BOOL m_bHasHScroll, m_bHasVScroll;
    CRowColInfo* m_pColInfo;
    CRowColInfo* m_pRowInfo;
    BOOL m_bTracking;
    int m_htTrack;
    CPoint m_ptTrackStart;
    int m_nTrackStartSize;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};

TP_END_EXPORTS

#endif /* TP_AFXEXT_H */
