// The editor a person would pick instead of the plug-in: stock QScintilla
// (QsciScintilla and its own classes only) set up as such a person would,
// with Scintilla's VBScript lexer folding, the same CP1251 font as the app,
// line numbers, the caret line, indentation guides, the limit line at
// column 110 and undo on. Styling is left to QScintilla: it styles what it
// paints, as a stock editor does. Shared by tp_plain_editor and bench_view;
// nothing here depends on the plug-in or the platform.
#ifndef TP_BENCH_PLAIN_EDITOR_H
#define TP_BENCH_PLAIN_EDITOR_H

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTextCodec>

#include <cstdio>
#include <cstring>
#include <string>

namespace plain {

// The app draws Courier at 10 points, its line numbers Courier New at 8,
// both with the monospaced CP1251 font the component derives.
const char kFamily[] = "Tintpad Mono 1251";
const int kPointSize = 10;
const int kLineNumberPointSize = 8;
const int kEdgeColumn = 110;
// The size of the plug-in's control in the app's MDI child (bench_view
// prints it).
const int kDefaultWidth = 648;
const int kDefaultHeight = 489;

// The module language's words in the VBScript lexer's first list (UTF-8
// here, CP1251 in the control; the lexer compares them lower-cased).
const char kWords[] =
    "процедура procedure функция function и and цикл do иначе else иначеесли elsif конеццикла enddo "
    "конецфункции endfunction конецесли endif конецпроцедуры endprocedure конецпопытки endtry "
    "исключение except экспорт export для for далее forward если if не not или or возврат return "
    "тогда then по to попытка try знач val перем var пока while прервать break продолжить continue "
    "перейти goto";

// Registers the derived fonts of a folder with Qt, unless the family is
// there already.
inline bool RegisterFonts(const char* dir)
{
    if (QFontDatabase().families().contains(QLatin1String(kFamily))) return true;
    QDir d(QString::fromLocal8Bit(dir));
    for (const QString& f : d.entryList(QStringList() << "*.ttf", QDir::Files))
        QFontDatabase::addApplicationFont(d.filePath(f));
    return QFontDatabase().families().contains(QLatin1String(kFamily));
}

// Scintilla's VBScript lexer, for which QScintilla ships no class: a lexer
// of QScintilla's own kind that names it, with folding on.
class VBScriptLexer : public QsciLexer {
public:
    explicit VBScriptLexer(QObject* parent) : QsciLexer(parent)
    {
        const QByteArray w = QTextCodec::codecForName("windows-1251")->fromUnicode(QString::fromUtf8(kWords));
        words_.assign(w.constData(), static_cast<size_t>(w.size()));
        setDefaultFont(QFont(QLatin1String(kFamily), kPointSize));
        setFont(QFont(QLatin1String(kFamily), kPointSize), -1);
    }
    const char* language() const override { return "VBScript"; }
    const char* lexer() const override { return "vbscript"; }
    const char* keywords(int set) const override { return set == 1 ? words_.c_str() : nullptr; }
    QString description(int style) const override
    {
        static const char* const names[] = {"Default", "Comment", "Number", "Keyword", "String", "Preprocessor",
                                            "Operator", "Identifier", "Date", "Unclosed string"};
        return style >= 0 && style < 10 ? QLatin1String(names[style]) : QString();
    }
    QColor defaultColor(int style) const override
    {
        switch (style) {
        case 1: return QColor(0x00, 0x80, 0x00);
        case 3: case 6: return QColor(0xFF, 0x00, 0x00);
        case 7: return QColor(0x00, 0x00, 0xFF);
        default: return QColor(0, 0, 0);
        }
    }
    void refreshProperties() override { emit propertyChanged("fold", "1"); }

private:
    std::string words_;
};

// A new editor set up as described above, not yet shown.
inline QsciScintilla* NewEditor(QWidget* parent = nullptr)
{
    QsciScintilla* ed = new QsciScintilla(parent);
    ed->setUtf8(false);
    ed->setLexer(new VBScriptLexer(ed));
    ed->setFolding(QsciScintilla::BoxedTreeFoldStyle);
    ed->setMarginType(0, QsciScintilla::NumberMargin);
    ed->setMarginsFont(QFont(QLatin1String(kFamily), kLineNumberPointSize));
    ed->setMarginLineNumbers(0, true);
    ed->setMarginWidth(0, QString("000000"));
    ed->setCaretLineVisible(true);
    ed->setCaretLineBackgroundColor(QColor(0xEC, 0xE9, 0xD8));
    ed->setIndentationGuides(true);
    ed->setEdgeMode(QsciScintilla::EdgeLine);
    ed->setEdgeColumn(kEdgeColumn);
    ed->setEdgeColor(QColor(0x80, 0x80, 0x80));
    ed->setTabWidth(4);
    ed->setEolMode(QsciScintilla::EolWindows);
    return ed;
}

// Reads a file into the editor as its bytes (CP1251 drawn by the font);
// the load is no step to undo. False when it cannot be read.
inline bool Open(QsciScintilla* ed, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    ed->SendScintilla(QsciScintillaBase::SCI_SETTEXT, static_cast<unsigned long>(0), bytes.constData());
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    return true;
}

// Resident size and its peak of this process, in kB (/proc/self/status).
struct Resident {
    long rss = 0, hwm = 0;
};
inline Resident ReadResident()
{
    Resident r;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (!std::strncmp(line, "VmRSS:", 6)) r.rss = std::atol(line + 6);
            if (!std::strncmp(line, "VmHWM:", 6)) r.hwm = std::atol(line + 6);
        }
        std::fclose(f);
    }
    return r;
}

}  // namespace plain

#endif
