/*
 * Checks MessageBoxA in two modes: with no handler set, where the default button in the flags
 * decides the answer, and with a handler, whose return value becomes the answer. Both modes add to
 * one shared log, so a test clears it before counting records. The handler captures a local by
 * reference, so it is taken out again before that local goes away.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <string>

namespace {

std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

TEST(MessageBox, OffscreenAnswersWithTheDefaultButtonAndRecords) {
    tp::SetMessageBoxHandler(nullptr);
    struct Case { UINT flags; int answer; };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONSTOP, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},  // past the last button: the first
        {MB_OK | MB_DEFBUTTON2 | MB_ICONINFORMATION, IDOK},
    };
    for (const Case& c : cases) {
        tp::MessageBoxLog().clear();
        std::string text = Cp("Недопустимые символы в слове!");
        EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Tintpad", c.flags), c.answer) << c.flags;
        ASSERT_EQ(tp::MessageBoxLog().size(), 1u);
        const tp::MessageBoxRecord& r = tp::MessageBoxLog()[0];
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.caption, "Tintpad");
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.answer, c.answer);
    }
}

TEST(MessageBox, HandlerAnswersAndEveryBoxIsRecorded) {
    tp::MessageBoxLog().clear();
    std::string seen;
    tp::SetMessageBoxHandler([&seen](const tp::MessageBoxRecord& box) {
        seen = box.text;
        // MB_TYPEMASK drops the icon and default-button bits, leaving the button set to compare.
        return (box.flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "first", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(seen, "first");
    // A null text is accepted and logged as an empty string, while a null caption gets the default
    // one.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "c", MB_OK), IDOK);
    tp::SetMessageBoxHandler(nullptr);
    ASSERT_EQ(tp::MessageBoxLog().size(), 2u);
    EXPECT_EQ(tp::MessageBoxLog()[0].caption, Cp("Ошибка"));  // the default caption
    EXPECT_EQ(tp::MessageBoxLog()[0].answer, IDNO);
    EXPECT_EQ(tp::MessageBoxLog()[1].text, "");
}

}  // namespace
