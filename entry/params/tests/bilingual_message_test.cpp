/*
 * Checks that BilingualMessageDlg chooses between its English and German text by the current
 * language, shows one dialog and returns the button pressed. LanguageScope sets the language, and
 * DialogRecorder captures the dialog and supplies the answer, so no user is needed.
 */
#include "entry/params/bilingual_message.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/tests/language_scope.h"

#include <gtest/gtest.h>

#include <string>

using namespace entry;
using core::DialogButton;
using core::DialogType;

namespace {

using testing_language::LanguageScope;

}  // namespace

TEST(BilingualMessageDlg, ShowsGermanOnlyForExactlyDeutsch)
{
    // The comparison is exact: other case, a trailing blank or an empty language falls back to
    // English.
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {{"Deutsch", "Bild fehlt"}, {"German", "Picture missing"}, {"deutsch", "Picture missing"},
                 {"DEUTSCH", "Picture missing"}, {"Deutsch ", "Picture missing"}, {"", "Picture missing"},
                 {"English", "Picture missing"}};
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        // Created anew for each language, so index 0 is the dialog of this case.
        testing_support::DialogRecorder dialogs;
        BilingualMessageDlg("Picture missing", "Bild fehlt", "Error 1", DialogType::Error, {DialogButton::OK});
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].text, c.shown) << '"' << c.language << '"';
    }
}

TEST(BilingualMessageDlg, PassesTypeAndButtonsAndAnswersTheButtonPressed)
{
    LanguageScope language("");
    testing_support::DialogRecorder dialogs;
    // The answer has to be set before the call, which returns only once a button is chosen. No is
    // the second button, so returning the first one regardless would be noticed.
    dialogs.Answer(DialogButton::No);
    const auto pressed = BilingualMessageDlg("Picture already exists! Increment Number?!!!!", "x", "",
                                             DialogType::Error, {DialogButton::Yes, DialogButton::No});
    EXPECT_EQ(pressed, DialogButton::No);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].type, DialogType::Error);
    EXPECT_EQ(dialogs.dialogs()[0].buttons, (core::DialogButtons{DialogButton::Yes, DialogButton::No}));
}
