// tintpad-configurator [--offscreen] [--plugins DIR] [--base DIR] [--script FILE] CONFIG_DIR
//
// Opens a configuration folder, loads the plug-ins of DIR through the
// plug-in host and lets a person edit the modules; with --script it runs
// the script's commands and exits (0 on success, 1 with the failing line).
// A wrong command line exits with 2 and the usage on stderr.
#include <Frame.h>
#include <ScintillaTypes.h>
#include <tp/cp1251.h>
#include <tp/installdirs.h>
#include <tp/qtwin.h>
#include <tp/script.h>
#include <tp/scriptrunner.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CommandLine {
    bool offscreen = false;
    std::string plugins, base, script, config;
};

// The file system's form of an argument, as it was given.
std::string Native(const QString& s) { return QFile::encodeName(s).toStdString(); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName("tintpad-configurator");
    QCoreApplication::setApplicationVersion(TP_APP_VERSION);
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QFile::decodeName(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription("The stand-in Configurator: opens a configuration folder, loads the plug-ins "
                                     "of the plug-ins folder and lets you edit the modules.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption offscreen("offscreen", "No window on a display (Qt's offscreen platform); the texts of "
                                                    "the message boxes go to stderr when the app ends.");
    const QCommandLineOption plugins("plugins", "Load every *.dll of DIR as a plug-in.", "DIR");
    const QCommandLineOption base("base", "The installation folder reported to the plug-ins "
                                          "(default ~/.tintpad/base).",
                                  "DIR");
    const QCommandLineOption script("script", "Run the commands of FILE instead of waiting for you, then exit.",
                                    "FILE");
    parser.addOptions({offscreen, plugins, base, script});
    parser.addPositionalArgument("CONFIG_DIR", "The configuration folder, with its Config.ini.");

    // The help text needs an application object; the real one can only be
    // made once --offscreen is known, so a plain one answers these cases.
    auto usage = [&](const QString& why) {
        QCoreApplication core(argc, argv);
        fprintf(stderr, "%s: %s\n\n%s", qPrintable(QCoreApplication::applicationName()), qPrintable(why),
                qPrintable(parser.helpText()));
        return 2;
    };
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(help) || parser.isSet("help-all")) {
        QCoreApplication core(argc, argv);
        fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
               qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || positional[0].isEmpty()) return usage("No configuration folder given.");
    if (positional.size() > 1) return usage("More than one configuration folder: " + positional.join(' '));

    CommandLine line;
    line.offscreen = parser.isSet(offscreen);
    line.plugins = Native(parser.value(plugins));
    line.base = Native(parser.value(base));
    line.script = Native(parser.value(script));
    line.config = Native(positional[0]);
    if (line.plugins.empty()) line.plugins = tp::InstalledDir(TP_INSTALL_PLUGINDIR);
    if (line.offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    tp::EnsureApplication();
    Scintilla_RegisterClasses(GetModuleHandleA(nullptr));

    int rc = 0;
    {
        CAppFrame app;
        app.SetStartupOptions(line.config.c_str(), line.plugins.c_str(), line.base.empty() ? nullptr : line.base.c_str());
        if (!app.InitInstance()) {
            fprintf(stderr, "tintpad-configurator: %s\n", tp::Cp1251ToUtf8((LPCSTR)app.GetStartupError()).c_str());
            app.ExitInstance();
            return 1;
        }
        if (!line.script.empty()) {
            std::string err;
            rc = tp::RunScriptFile(&app, line.script, err);
            if (rc) fprintf(stderr, "%s: %s\n", line.script.c_str(), err.c_str());
            app.ExitInstance();
        } else {
            rc = app.Run();
        }
    }
    // Offscreen, or answered by a script, nobody saw a message box: say on
    // stderr what they told.
    if (line.offscreen || !line.script.empty())
        for (const tp::MessageBoxRecord& box : tp::MessageBoxLog())
            fprintf(stderr, "tintpad-configurator: message box: %s\n", tp::Cp1251ToUtf8(box.text).c_str());
    return rc;
}
