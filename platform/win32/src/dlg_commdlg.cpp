/* ChooseFontA and ChooseColorA: real Qt dialogs with a display, answered by
 * the handlers of tp/qtdialogs.h in tests, cancelled at once offscreen. */
#include "dlg_modal.h"

#include <windows.h>
#include <commdlg.h>
#include <tp/cp1251.h>
#include <tp/qtdialogs.h>
#include <tp/qtwin.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>

#include <cstring>

namespace tp {
namespace {

ChooseFontHandler& FontHandler() {
    static ChooseFontHandler handler;
    return handler;
}
ChooseColorHandler& ColorHandler() {
    static ChooseColorHandler handler;
    return handler;
}
DWORD g_lastError = 0;

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

/* Windows weights (100..900) and Qt 5 weights (0..99). */
struct WeightPair { LONG win; int qt; };
const WeightPair kWeights[] = {{100, QFont::Thin},     {200, QFont::ExtraLight}, {300, QFont::Light},
                               {400, QFont::Normal},   {500, QFont::Medium},     {600, QFont::DemiBold},
                               {700, QFont::Bold},     {800, QFont::ExtraBold},  {900, QFont::Black}};

int QtWeight(LONG win) {
    if (win <= 0) return QFont::Normal;
    const WeightPair* best = &kWeights[0];
    for (const WeightPair& p : kWeights)
        if (std::abs(p.win - win) < std::abs(best->win - win)) best = &p;
    return best->qt;
}

LONG WinWeight(int qt) {
    const WeightPair* best = &kWeights[0];
    for (const WeightPair& p : kWeights)
        if (std::abs(p.qt - qt) < std::abs(best->qt - qt)) best = &p;
    return best->win;
}

/* A face name the font list knows: one it lacks ("Courier") is the face
 * that stands for it here. */
QString KnownFamily(const QFont& font) {
    if (QFontDatabase().families().contains(font.family(), Qt::CaseInsensitive)) return font.family();
    return QFontInfo(font).family();
}

/* The face's own name of the style nearest the font's weight and slant
 * ("Regular", "Bold Italic"), by which the dialog selects it. */
QString NearestStyle(const QFont& font) {
    QFontDatabase db;
    QString best;
    int bestDistance = 1 << 30;
    for (const QString& style : db.styles(font.family())) {
        int distance = std::abs(db.weight(font.family(), style) - font.weight()) +
                       (db.italic(font.family(), style) != font.italic() ? 1000 : 0);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style;
        }
    }
    return best;
}

/* The sample box shows Latin and Cyrillic letters in the chosen font, and
 * keeps room for them when the effects beside it are hidden (Qt's sample
 * line takes only the height its row is left with). */
void ShowSample(QFontDialog& dialog) {
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty()) continue;
        for (QLineEdit* sample : group->findChildren<QLineEdit*>()) {
            sample->setText(QString::fromUtf8("AaBbБбЯя"));
            sample->setMinimumHeight(3 * dialog.fontMetrics().height());
        }
    }
}

BOOL RunFontDialog(CHOOSEFONTA& cf) {
    int dpi = ScreenDpi();
    QFont initial;
    if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
        const LOGFONTA& lf = *cf.lpLogFont;
        char face[LF_FACESIZE + 1] = {};
        memcpy(face, lf.lfFaceName, LF_FACESIZE);
        if (face[0]) {
            initial.setFamily(FromCp1251(face));
            initial.setFamily(KnownFamily(initial));
        }
        if (lf.lfHeight != 0) initial.setPointSizeF(std::abs(lf.lfHeight) * 72.0 / dpi);
        initial.setWeight(QtWeight(lf.lfWeight));
        initial.setItalic(lf.lfItalic != 0);
        initial.setUnderline(lf.lfUnderline != 0);
        initial.setStrikeOut(lf.lfStrikeOut != 0);
    }
    QFontDialog::FontDialogOptions options;
    if (cf.Flags & CF_FIXEDPITCHONLY) options |= QFontDialog::MonospacedFonts;
    if (cf.Flags & CF_SCALABLEONLY) options |= QFontDialog::ScalableFonts;
    QString style = NearestStyle(initial);
    if (!style.isEmpty()) initial.setStyleName(style);
    QFontDialog dialog(initial);
    dialog.setOptions(options);
    dialog.setCurrentFont(initial);
    /* the script list is disabled with CF_NOSCRIPTSEL; strike-out and
     * underline are offered with CF_EFFECTS only */
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        combo->setEnabled(!(cf.Flags & CF_NOSCRIPTSEL));
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!group->findChildren<QCheckBox*>().isEmpty()) group->setVisible((cf.Flags & CF_EFFECTS) != 0);
    ShowSample(dialog);
    bool ok = false;
    QFont chosen;
    {
        ModalOwnerDisabler disable(cf.hwndOwner);
        ok = dialog.exec() == QDialog::Accepted;
        chosen = dialog.selectedFont();
    }
    if (!ok) return FALSE;
    if (cf.lpLogFont) {
        LOGFONTA& lf = *cf.lpLogFont;
        double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / dpi;
        lf.lfHeight = -MulDiv(static_cast<int>(points + 0.5), dpi, 72);
        lf.lfWidth = 0;
        lf.lfWeight = WinWeight(chosen.weight());
        lf.lfItalic = chosen.italic() ? 1 : 0;
        if (cf.Flags & CF_EFFECTS) {
            lf.lfUnderline = chosen.underline() ? 1 : 0;
            lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        }
        /* a face name without the foundry Qt may add ("Nimbus Mono PS [urw]") */
        QString family = chosen.family();
        int foundry = family.indexOf(QStringLiteral(" ["));
        if (foundry > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(foundry);
        QByteArray face = ToCp1251(family);
        memset(lf.lfFaceName, 0, LF_FACESIZE);
        strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
        cf.iPointSize = static_cast<INT>(points * 10 + 0.5);
    }
    cf.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (chosen.weight() >= QFont::Bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                     (chosen.italic() ? ITALIC_FONTTYPE : 0));
    return TRUE;
}

BOOL RunColorDialog(CHOOSECOLORA& cc) {
    QColor initial = (cc.Flags & CC_RGBINIT) ? QColor(GetRValue(cc.rgbResult), GetGValue(cc.rgbResult),
                                                      GetBValue(cc.rgbResult))
                                             : QColor(0, 0, 0);
    if (cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            COLORREF c = cc.lpCustColors[i];
            QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    QColor chosen;
    {
        ModalOwnerDisabler disable(cc.hwndOwner);
        chosen = QColorDialog::getColor(initial);
    }
    if (cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            QColor c = QColorDialog::customColor(i);
            cc.lpCustColors[i] = RGB(c.red(), c.green(), c.blue());
        }
    if (!chosen.isValid()) return FALSE;
    cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    return TRUE;
}

}  // namespace

void SetChooseFontHandler(ChooseFontHandler handler) { FontHandler() = std::move(handler); }
void SetChooseColorHandler(ChooseColorHandler handler) { ColorHandler() = std::move(handler); }

}  // namespace tp

/* Keeps: the chosen font written to lpLogFont (negative lfHeight in pixels
 * of the screen, weight, italic, face; underline and strike-out with
 * CF_EFFECTS), iPointSize in tenths and nFontType; the start font from
 * lpLogFont with CF_INITTOLOGFONTSTRUCT; FALSE on cancel. */
// FIXME: no hooks, templates, printer fonts or colour choice.
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA lpcf) {
    tp::g_lastError = 0;
    if (!lpcf || lpcf->lStructSize != sizeof(CHOOSEFONTA)) {
        tp::g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (tp::FontHandler()) {
        tp::ChooseFontHandler handler = tp::FontHandler();
        return handler(*lpcf) ? TRUE : FALSE;
    }
    if (!tp::HaveDisplay()) return FALSE;
    tp::EnsureApplication();
    return tp::RunFontDialog(*lpcf);
}

/* Keeps: rgbResult (start colour with CC_RGBINIT, the chosen one on OK),
 * the 16 custom colours read and written back; FALSE on cancel. */
// FIXME: no hooks or templates.
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc) {
    tp::g_lastError = 0;
    if (!lpcc || lpcc->lStructSize != sizeof(CHOOSECOLORA)) {
        tp::g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (tp::ColorHandler()) {
        tp::ChooseColorHandler handler = tp::ColorHandler();
        return handler(*lpcc) ? TRUE : FALSE;
    }
    if (!tp::HaveDisplay()) return FALSE;
    tp::EnsureApplication();
    return tp::RunColorDialog(*lpcc);
}

/* Keeps: the error of the last common dialog call, 0 after a cancel. */
DWORD WINAPI CommDlgExtendedError(void) { return tp::g_lastError; }
