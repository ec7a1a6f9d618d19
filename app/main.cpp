// tintpad-configurator [--offscreen] [--plugins DIR] [--base DIR] [--script FILE] CONFIG_DIR
//
// Opens a configuration folder, loads the plug-ins of DIR through the
// plug-in host and lets a person edit the modules; with --script it runs
// the script's commands and exits (0 on success, 1 with the failing line).
#include <Frame.h>
#include <ScintillaTypes.h>
#include <tp/cp1251.h>
#include <tp/installdirs.h>
#include <tp/qtwin.h>
#include <tp/script.h>
#include <tp/scriptrunner.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static int Usage(const char* why)
{
    if (why) fprintf(stderr, "tintpad-configurator: %s\n", why);
    fprintf(stderr, "usage: tintpad-configurator [--offscreen] [--plugins DIR] [--base DIR] [--script FILE] CONFIG_DIR\n");
    return 2;
}

int main(int argc, char** argv)
{
    bool offscreen = false;
    std::string plugins, base, script, config;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--offscreen") offscreen = true;
        else if (a == "--plugins") { if (!value(plugins)) return Usage("--plugins needs a folder"); }
        else if (a == "--base") { if (!value(base)) return Usage("--base needs a folder"); }
        else if (a == "--script") { if (!value(script)) return Usage("--script needs a file"); }
        else if (a == "--help" || a == "-h") return Usage(nullptr), 0;
        else if (!a.empty() && a[0] == '-') return Usage(("unknown option " + a).c_str());
        else if (config.empty()) config = a;
        else return Usage("more than one configuration folder");
    }
    if (config.empty()) return Usage("no configuration folder");
    if (plugins.empty()) plugins = tp::InstalledDir(TP_INSTALL_PLUGINDIR);
    if (offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    tp::EnsureApplication();
    Scintilla_RegisterClasses(GetModuleHandleA(NULL));

    int rc = 0;
    {
        CAppFrame app;
        app.SetStartupOptions(config.c_str(), plugins.c_str(), base.empty() ? NULL : base.c_str());
        if (!app.InitInstance()) {
            fprintf(stderr, "tintpad-configurator: %s\n", tp::Cp1251ToUtf8((LPCSTR)app.GetStartupError()).c_str());
            app.ExitInstance();
            return 1;
        }
        if (!script.empty()) {
            std::string err;
            rc = tp::RunScriptFile(&app, script, err);
            if (rc) fprintf(stderr, "%s: %s\n", script.c_str(), err.c_str());
            app.ExitInstance();
        } else {
            rc = app.Run();
        }
    }
    // Offscreen, or answered by a script, nobody saw a message box: say on
    // stderr what they told.
    if (offscreen || !script.empty())
        for (const tp::MessageBoxRecord& box : tp::MessageBoxLog())
            fprintf(stderr, "tintpad-configurator: message box: %s\n", tp::Cp1251ToUtf8(box.text).c_str());
    return rc;
}
