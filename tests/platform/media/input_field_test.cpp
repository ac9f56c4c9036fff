/*
 * Feeds taps, text and keys to a four-digit field, from the keyboard and from its on-screen
 * keypad. Input is injected first and handled in the next engine step, so the checks come after a
 * step. The fixture's listeners collect each changed text and each finished one, which shows the
 * order of edits as well as the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/media/media_test_support.h"

using namespace platform;

namespace {

struct InputFieldTest : ::testing::Test {
    InputFieldTest() {
        auto& o = h.engine.createObject("Year");
        field = &o.add<InputField>();
        field->digitsOnly = true;
        field->maxLength = 4;
        field->size = {3, 1};
        field->keypadOffset = {0, -2.5f};
        field->keypadKeySize = 0.8f;
        // The number tells apart two keys of the same owner.
        field->onValueChanged.addListener(HandlerKey::owned(this, 1),
                                          [this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.addListener(HandlerKey::owned(this, 2),
                                     [this](const std::string& s) { ended.push_back(s); });
    }
    void tap(float x, float y) {
        Input::injectClick(media_test::Headless::px(x, y));
        h.engine.step();
    }
    // Centre of a keypad key: rows 1-2-3, 4-5-6, 7-8-9, delete-0-OK.
    void key(int row, int col) {
        // Keys are 0.8 * 1.12 = 0.896 apart, with the middle column at x = 0: key 1 (row 0, column
        // 0) is at (-0.896, -1.156). The 0.8 must match keypadKeySize above.
        float k = 0.8f * 1.12f;
        tap((col - 1) * k, -2.5f + (1.5f - row) * k);
    }
    media_test::Headless h;
    InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, KeyboardTypingWhenFocusedByATap) {
    Input::injectText("12");
    h.engine.step();
    EXPECT_EQ(field->text, "") << "not focused yet";
    tap(0, 0);
    EXPECT_TRUE(field->isFocused());
    // All of this is handled in order in one step, with one change for each text that adds
    // something: 20, 2015, then 201 and 2017. The 9 adds nothing and reports nothing.
    Input::injectText("2a0");  // letters are dropped in a digits-only field
    Input::injectText("15");
    Input::injectText("9");  // over the maximum length
    Input::injectKey(Key::Backspace);
    Input::injectText("7");
    Input::injectKey(Key::Enter);
    h.engine.step();
    EXPECT_EQ(field->text, "2017");
    EXPECT_EQ(changes, (std::vector<std::string>{"20", "2015", "201", "2017"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"2017"}));
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, KeypadEntersDigitsAndOkEndsEditing) {
    tap(0, 0);
    ASSERT_NE(field->keypad(), nullptr);
    EXPECT_TRUE(field->keypad()->activeSelf());
    key(0, 1);  // 2
    key(3, 1);  // 0
    key(0, 0);  // 1
    key(2, 2);  // 9
    key(3, 0);  // delete
    key(1, 1);  // 5
    EXPECT_EQ(field->text, "2015");
    EXPECT_TRUE(field->isFocused()) << "keys do not take the focus away";
    key(3, 2);  // OK
    EXPECT_EQ(ended, (std::vector<std::string>{"2015"}));
    EXPECT_FALSE(field->keypad()->activeSelf());

    // A tap elsewhere also ends editing.
    tap(0, 0);
    // Outside both the field, which reaches x = 1.5 and y = 0.5, and the keypad below it.
    tap(4, 3);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
