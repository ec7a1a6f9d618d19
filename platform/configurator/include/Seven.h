/* Seven.dll: the configuration container and its documents.
 *
 * Exported: CConfigCont (static functions only), GetModuleFullName(),
 * CWorkBookDoc, CSheetDoc, the text documents CBodyTextDoc,
 * CMDDescriptionDoc and CWBModuleDoc (all CTextDocument, no functions or
 * data of their own), and the workbook's views CWorkBookView and
 * CSheetView. Every class derives singly from its MFC or TxtEdt base. */
#ifndef TP_CONFIGURATOR_SEVEN_H
#define TP_CONFIGURATOR_SEVEN_H

#include <afxwin.h>
#include <afxext.h>

#include "TxtEdt.h"
#include "BkEnd.h"

TP_BEGIN_EXPORTS

class CConfigCont
{
public:
    /* The module id of a document of the configuration (1 or more); 0 for
     * any other document. strPath receives the module's metadata path
     * (empty when the id is 0). */
    static int DocumentToID(CDocument* pDoc, CString& strPath);
    /* The module's metadata path into strPath; FALSE (and an empty string)
     * for a document outside the configuration. */
    static int DocumentToPath(CDocument* pDoc, CString& strPath);
};

/* The full module name of module nID ("Глобальный модуль",
 * "Справочник.Контрагенты.Форма.Модуль", ...). An id the container does not
 * know gives lpszPath itself. nFlags is reserved (0). */
CString GetModuleFullName(int nID, LPCSTR lpszPath, int nFlags, CMetaDataCont* pMetaData);

class CBodyTextDoc : public CTextDocument
{
    DECLARE_DYNCREATE(CBodyTextDoc)
public:
    CBodyTextDoc();
    virtual ~CBodyTextDoc();
};

class CMDDescriptionDoc : public CTextDocument
{
    DECLARE_DYNCREATE(CMDDescriptionDoc)
public:
    CMDDescriptionDoc();
    virtual ~CMDDescriptionDoc();
};

class CWBModuleDoc : public CTextDocument
{
    DECLARE_DYNCREATE(CWBModuleDoc)
public:
    CWBModuleDoc();
    virtual ~CWBModuleDoc();
};

/* A form page: the form itself is not edited here, its view draws a
 * placeholder. */
class CSheetDoc : public CDocument
{
    DECLARE_DYNCREATE(CSheetDoc)
public:
    CSheetDoc();
    virtual ~CSheetDoc();
};

/* A workbook: a form with its pages. Page 0 is the form (CSheetDoc),
 * page 1 its module (CWBModuleDoc). The pages are documents of their own,
 * owned by the workbook and closed with it. */
class CWorkBookDoc : public CDocument
{
    DECLARE_DYNCREATE(CWorkBookDoc)
public:
    CWorkBookDoc();
    virtual ~CWorkBookDoc();

    /* The document of the active page, or null. */
    CDocument* GetActiveDocument();

    int GetPageCount();
    CDocument* GetPage(int nPage);
    int GetActivePage();
    void SetActivePage(int nPage);
    /* Adopts a page document (the workbook owns it from now on). */
    void AddPage(CDocument* pPage, LPCSTR lpszTitle);
    CString GetPageTitle(int nPage);

    /* Closes the workbook's frames, then each page (through the page's own
     * OnCloseDocument), then the workbook. */
    virtual void OnCloseDocument();
    /* Modified when a page is. */
    virtual BOOL IsModified();
    /* Saves the text pages under their own paths. */
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    /* Asks, as a text document does, when a page is modified. */
    virtual BOOL SaveModified();

private:
    struct Impl;
    Impl* m_pPages;
};

class CSheetView : public CView
{
    DECLARE_DYNCREATE(CSheetView)
public:
    CSheetView();
    virtual ~CSheetView();
    virtual void OnDraw(CDC* pDC);
};

/* The workbook's view: a row of page tabs over a splitter window (one
 * pane) that shows the active page's view. Switching pages deletes the
 * pane's view and asks the splitter's CreateView for the page's view class:
 * "CBodyTextView" for a text page, "CSheetView" for the form. */
class CWorkBookView : public CView
{
    DECLARE_DYNCREATE(CWorkBookView)
public:
    CWorkBookView();
    virtual ~CWorkBookView();

    CWorkBookDoc* GetDocument();
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    /* Commands go to the page's view first. */
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    /* Shows page nPage in the splitter; FALSE when it cannot be shown. */
    BOOL ShowPage(int nPage);
    CSplitterWnd* GetSplitter();
    /* The view that shows the active page (the splitter's pane 0, 0). */
    CView* GetPageView();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    struct Impl;
    Impl* m_pImpl;
};

TP_END_EXPORTS

#endif
