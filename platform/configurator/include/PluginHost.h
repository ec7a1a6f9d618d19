/* The plug-in host (frame.dll): the concrete service object, loading of the
 * plug-ins folder, the startup callbacks and the plug-ins' toolbars. */
#ifndef TP_CONFIGURATOR_PLUGINHOST_H
#define TP_CONFIGURATOR_PLUGINHOST_H

#include "ConvigService.h"

#include <string>
#include <vector>

TP_BEGIN_EXPORTS

class CConvigHost : public CConvigService
{
public:
    CConvigHost();
    ~CConvigHost();

    virtual int GetVersion();
    virtual CString GetBaseDirectory();
    virtual CWnd* GetMainFrame();
    virtual CString GetConfigDirectory();
    virtual BOOL RegisterCallback(int nEvent, CONVIGCALLBACK pfnCallback);
    virtual void SetStatusText(LPCSTR lpszText);
    virtual BOOL AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons);

    /* The base directory (native path); created with its "Config" folder
     * when missing. FALSE when it cannot be created. */
    BOOL SetBaseDirectory(LPCSTR lpszNativeDir, CString& strError);
    void SetConfigDirectory(LPCSTR lpszNativeDir);
    void SetMainFrame(CWnd* pFrame);

    /* Loads every "*.dll" of the folder (sorted by name) and calls its
     * SetConvigService. A file that is the same plug-in as one loaded
     * before (the same file through a link, or the same build) is not
     * loaded again. Problems, in CP1251, go to Problems() (and the caller
     * shows them); the other plug-ins load. Returns the number loaded. */
    int LoadPlugins(LPCSTR lpszNativeDir);
    /* Calls the startup callbacks with the main frame (each once). */
    void RunStartup();

    struct ToolBar {
        HINSTANCE hInstance;
        UINT nID;
        CString strName;
        std::vector<UINT> commands;  /* 0 = separator */
        std::vector<CString> tips;   /* string-table text of each command */
        HBITMAP hBitmap;             /* the buttons' images side by side */
        int cx, cy;                  /* button image size */
    };
    const std::vector<ToolBar>& ToolBars() { return m_toolBars; }
    const std::vector<std::string>& Problems() { return m_problems; }
    const std::vector<HMODULE>& Plugins() { return m_plugins; }
    /* What tells one plug-in from another: its file (device and inode,
     * after the links) and its build (the GNU build-id note, or for a
     * library without one the SHA-256 of its bytes). */
    struct PluginIdentity {
        unsigned long long device = 0, inode = 0;
        std::string build;
        std::string name;  /* file name */
    };
    /* Called for each toolbar registered (the main frame builds it). */
    void SetToolBarSink(void (*pfn)(void* ctx, const ToolBar& bar), void* ctx);

private:
    CString m_strBase;      /* Windows form, ending with '\' */
    CString m_strConfig;
    CWnd* m_pMainFrame;
    struct Callback { int nEvent; CONVIGCALLBACK pfn; bool done; };
    std::vector<Callback> m_callbacks;
    std::vector<ToolBar> m_toolBars;
    std::vector<std::string> m_problems;
    std::vector<HMODULE> m_plugins;
    std::vector<PluginIdentity> m_identities;  /* of m_plugins */
    void (*m_pfnSink)(void*, const ToolBar&);
    void* m_pSinkCtx;
};

TP_END_EXPORTS

#endif
