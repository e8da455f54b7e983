/*
 * Answers the application's message dialog and the system message box as a user would and checks
 * what the calls return, along with texts, icons, layout, colours and focus. The asking functions
 * block until their window closes, so a test first gives WhenModalShows() a callback that acts on
 * the window and only then makes the call; in the other order nobody would answer. The layout
 * tests show a MessageDialog with show() instead, which returns at once, and read its parts.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "modal_answer.h"
#include "ui/form_font.h"
#include "ui/message_dialog.h"
#include "ui/system_message_box.h"
#include "ui/system_message_box_flags.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

enum class Answer { Esc, CancelButton, CloseButton, OkButton, AltO };

// Closes the dialog in one of the ways a user can. The cast is unchecked, so the widget must
// really be a MessageDialog. Key presses go to the widget KeyTarget() picks rather than to the
// dialog directly.
void Give(QWidget& dialog, Answer answer) {
    auto& box = static_cast<MessageDialog&>(dialog);
    switch (answer) {
        case Answer::Esc:
            QTest::keyClick(&KeyTarget(box), Qt::Key_Escape);
            break;
        case Answer::CancelButton:
            QTest::mouseClick(box.BtnCancel, Qt::LeftButton);
            break;
        case Answer::CloseButton:
            QTest::mouseClick(box.Frame->CloseButton(), Qt::LeftButton);
            break;
        case Answer::OkButton:
            QTest::mouseClick(box.BtnOk, Qt::LeftButton);
            break;
        case Answer::AltO:
            QTest::keyClick(&KeyTarget(box), Qt::Key_O, Qt::AltModifier);
            break;
    }
}

TEST(MessageDialog, ConfirmationIsTrueOnlyForOk) {
    struct Case {
        Answer answer;
        bool expected;
        const char* name;
    };
    const Case cases[] = {{Answer::Esc, false, "Esc"},
                          {Answer::CancelButton, false, "取消(&C)"},
                          {Answer::CloseButton, false, "close button"},
                          {Answer::OkButton, true, "确定(&O)"},
                          {Answer::AltO, true, "Alt+O"}};
    for (const Case& c : cases) {
        // Capturing c by reference works because AskConfirmation() returns only after the dialog
        // is closed, within the same turn of the loop.
        WhenModalShows([&](QWidget& dialog) { Give(dialog, c.answer); });
        EXPECT_EQ(AskConfirmation("确定要退出软件吗？"), c.expected) << c.name;
    }
}

TEST(MessageDialog, InformationClosedWithEscOrOkReturns) {
    for (Answer answer : {Answer::Esc, Answer::OkButton}) {
        // Set inside the callback; without it the test would also pass if no dialog ever opened.
        bool shown = false;
        WhenModalShows([&](QWidget& dialog) {
            shown = true;
            EXPECT_EQ(static_cast<MessageDialog&>(dialog).Frame->Caption(), "提示信息");
            Give(dialog, answer);
        });
        ShowInfoMessage("支付成功！");
        EXPECT_TRUE(shown);
    }
    WhenModalShows([](QWidget& dialog) { Give(dialog, Answer::OkButton); });
    EXPECT_TRUE(ShowMessageDialog(false, "标题", "文本"));
}

TEST(MessageDialog, ConfirmationLayoutHighlightsAndFocusesCancel) {
    MessageDialog box;
    box.SetTitle("确认信息");
    box.SetText("确定吗？");
    box.IsConfirm = true;
    box.show();
    // Waits for activation, not just exposure as in the other layout tests, because the focus is
    // read below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(box.size(), QSize(506, 291));  // 504 x 289 inside a one-pixel border
    // Title bar and panel together fill the height inside the border: 291 - 2 = 289.
    EXPECT_EQ(box.Panel1->height() + box.Frame->height(), 289);
    EXPECT_FALSE(box.ImInfo->isVisible());
    EXPECT_TRUE(box.ImConfirm->isVisible());
    EXPECT_EQ(box.ImConfirm->geometry(), QRect(24, 16, 48, 48));
    EXPECT_TRUE(box.BtnCancel->isVisible());
    EXPECT_EQ(box.focusWidget(), box.BtnCancel);
    // Cancel carries the blue colour and white text here; in the information layout OK has them.
    EXPECT_EQ(box.BtnCancel->Color(), BgrColor(16764778));
    EXPECT_EQ(box.BtnCancel->FontColor(), QColor(Qt::white));
    EXPECT_EQ(box.BtnOk->Color(), BgrColor(14935011));
    EXPECT_EQ(box.BtnOk->geometry(), QRect(80, 160, 161, 41));
    EXPECT_EQ(box.BtnCancel->geometry(), QRect(272, 160, 161, 41));
    EXPECT_EQ(box.Frame->Caption(), "确认信息");
    EXPECT_EQ(box.Frame->FontColor(), QColor(Qt::black));
    EXPECT_TRUE(box.Frame->ExBtnClose());
    EXPECT_FALSE(box.Frame->ExBtnMax() || box.Frame->ExBtnMin());
}

TEST(MessageDialog, InformationLayoutCentresTheOneBlueButton) {
    MessageDialog box;
    box.SetText("提示");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.ImInfo->isVisible());
    EXPECT_EQ(box.ImInfo->geometry(), QRect(24, 16, 48, 48));
    EXPECT_FALSE(box.ImConfirm->isVisible());
    EXPECT_FALSE(box.BtnCancel->isVisible());
    // With Cancel hidden, OK moves from x = 80 to x = 160 and keeps its row and size.
    EXPECT_EQ(box.BtnOk->geometry(), QRect(160, 160, 161, 41));
    EXPECT_EQ(box.BtnOk->Color(), BgrColor(16764778));
    EXPECT_EQ(box.BtnOk->FontColor(), QColor(Qt::white));
}

TEST(MessageDialog, LongTextWrapsInsideTheLabelWidth) {
    MessageDialog box;
    box.SetText(QString("交易结果未确认，请让顾客在手机上查看是否已经扣款。").repeated(3));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.LbInfo->geometry(), QRect(80, 16, 409, 121));
    EXPECT_TRUE(box.LbInfo->wordWrap());
    EXPECT_EQ(box.LbInfo->font().pixelSize(), 21);
    const int lineHeight = box.LbInfo->fontMetrics().height();
    // heightForWidth() tells how tall the text becomes when wrapped at 409 pixels; at least three
    // line heights proves that it breaks into several lines.
    EXPECT_GE(box.LbInfo->heightForWidth(409), 3 * lineHeight);
}

TEST(MessageDialog, TakesTheInterfaceFontFace) {
    // Set before the dialog is constructed, so the dialog finds the name when it chooses its face.
    SetInterfaceFontName("微软雅黑");
    MessageDialog box;
    box.show();
    EXPECT_EQ(box.LbInfo->font().family(), ResolveFontFamily("微软雅黑"));
    EXPECT_EQ(box.BtnOk->font().family(), ResolveFontFamily("微软雅黑"));
    // Clears the process-wide name again, or later tests would run with this face.
    SetInterfaceFontName(QString());
}

QMessageBox& AsMessageBox(QWidget& widget) {
    auto* box = qobject_cast<QMessageBox*>(&widget);
    EXPECT_NE(box, nullptr);
    return *box;
}

// The text must match exactly, including the "&" that marks a shortcut, as in 否(&N). Null when no
// button has that text.
QPushButton* ButtonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST(SystemMessageBox, ConfirmIsFalseForCancelEscAndTheDefaultButton) {
    struct Case {
        std::function<void(QMessageBox&)> act;
        bool expected;
        const char* name;
    };
    // Enter presses the default button, which the callback checks to be 取消, so a bare Enter must
    // answer false just as Escape does. Only a click on 确定 gives true.
    const Case cases[] = {
        {[](QMessageBox& box) { ButtonWithText(box, "确定")->click(); }, true, "确定"},
        {[](QMessageBox& box) { ButtonWithText(box, "取消")->click(); }, false, "取消"},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false, "Esc"},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false, "Enter"},
    };
    for (const Case& c : cases) {
        WhenModalShows([&](QWidget& widget) {
            QMessageBox& box = AsMessageBox(widget);
            EXPECT_EQ(box.windowTitle(), "确认");
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(box.defaultButton(), ButtonWithText(box, "取消"));
            // Comes last, because it closes the box whose title, icon and default button are
            // checked above.
            c.act(box);
        });
        EXPECT_EQ(SystemConfirmBox("确定要退款吗？"), c.expected) << c.name;
    }
}

TEST(SystemMessageBox, InfoHasOneOkButtonAndTheInformationIcon) {
    bool shown = false;
    WhenModalShows([&](QWidget& widget) {
        QMessageBox& box = AsMessageBox(widget);
        shown = true;
        EXPECT_EQ(box.windowTitle(), "提示");
        EXPECT_EQ(box.text(), "程序已经在运行中！");
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.buttons().size(), 1);
        // With a single button, Escape counts as pressing it, so the box closes and
        // SystemInfoBox() can return.
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    SystemInfoBox("程序已经在运行中！");
    EXPECT_TRUE(shown);
}

TEST(SystemMessageBox, AnswersTheCodeOfTheChosenButton) {
    WhenModalShows(
        [](QWidget& widget) { ButtonWithText(AsMessageBox(widget), "否(&N)")->click(); });
    // The result is the kIdNo code, not Qt's own value for the button, so callers can compare it
    // with the same codes that DecodeMsgBoxFlags() lists.
    EXPECT_EQ(SystemMessageBox("继续吗？", kMbYesNoCancel, "问题"), kIdNo);
}

}  // namespace
}  // namespace tillora
