/*
 * Checks the two routes of ShowMessageDialog. While a DialogRecorder exists, it receives the text,
 * type and buttons and decides the answer; otherwise just the text goes to the message sink and
 * the first button is the answer. MessageRecorder stands by in each test to show which route was
 * taken.
 */
#include "core/messages.h"
#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"

#include <gtest/gtest.h>

using namespace testing_support;
using core::DialogButton;
using core::DialogType;

TEST(ShowMessageDialog, WithoutDialogSinkShowsTheTextAndAnswersTheFirstButton)
{
    MessageRecorder messages;
    EXPECT_EQ(core::ShowMessageDialog("Overwrite?", DialogType::Confirmation, {DialogButton::Yes, DialogButton::No}),
              DialogButton::Yes);
    // With no buttons there is no first one to choose, so the answer is OK.
    EXPECT_EQ(core::ShowMessageDialog("Done", DialogType::Information, {}), DialogButton::OK);
    EXPECT_EQ(messages.messages(), (std::vector<std::string>{"Overwrite?", "Done"}));
}

TEST(ShowMessageDialog, DialogSinkSeesTypeAndButtonsAndDecidesTheAnswer)
{
    MessageRecorder messages;
    DialogRecorder dialogs;
    // Sets the answer for one dialog. The second call below gets Yes, its first button, again.
    dialogs.Answer(DialogButton::No);
    EXPECT_EQ(core::ShowMessageDialog("Increment?", DialogType::Error, {DialogButton::Yes, DialogButton::No}),
              DialogButton::No);
    EXPECT_EQ(core::ShowMessageDialog("Again?", DialogType::Error, {DialogButton::Yes, DialogButton::No}),
              DialogButton::Yes);
    // Asserted, because the entries are accessed by index afterwards.
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "Increment?");
    EXPECT_EQ(dialogs.dialogs()[0].type, DialogType::Error);
    EXPECT_EQ(dialogs.dialogs()[0].buttons, (core::DialogButtons{DialogButton::Yes, DialogButton::No}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ShowMessageDialog, ScopedDialogSinkRestoresThePreviousSink)
{
    MessageRecorder messages;
    {
        // Lives only in this block, so the second dialog must reach the message sink again.
        DialogRecorder dialogs;
        core::ShowMessageDialog("inside", DialogType::Warning, {DialogButton::OK});
        EXPECT_EQ(dialogs.dialogs().size(), 1u);
    }
    core::ShowMessageDialog("outside", DialogType::Warning, {DialogButton::OK});
    EXPECT_EQ(messages.messages(), (std::vector<std::string>{"outside"}));
}
