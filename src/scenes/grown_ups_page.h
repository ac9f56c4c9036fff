// The row builder of the "Settings for grown-ups" page: every setting is one row, its label on
// the left and its control on the right, laid out (and paged) by the page's RowList at any
// window shape. A feature adds its rows with one call in buildGrownUpSettings
// (grown_up_settings_scene.cpp), written in its own file:
//
//     void addLanguageRows(GrownUpsPage& page) {
//         page.addChoiceRow("Language", "Language", {"English", "Español"}, current, choose);
//     }
//
// Each row is "Row<name>" with its label "<name>Caption". The ready-made controls (a word button,
// an On/Off switch, a choice among words, a line of text) cover most settings; addRow gives an
// empty control place for anything else. Names are the objects' names, so an input script can `tap`
// them ("<name>" for a button or switch,
// "<name>Previous"/"<name>Next" for a choice).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/button.h"
#include "platform/media/text.h"
#include "scenes/row_list.h"

namespace scenes {

struct SettingsRow {
    platform::SceneObject& row;      // "Row<name>", placed by the page
    platform::SceneObject& control;  // "<name>Place": the centre of the control's place
    platform::Vec2 controlSize;      // the place's size in world units
    int sortingOrder;                // for the control's pieces (a back piece may use one less)
};

class GrownUpsPage {
  public:
    static constexpr float kRowWidth = 9.6f;
    static constexpr platform::Vec2 kControlSize{3.6f, 0.72f};

    GrownUpsPage(platform::Engine& e, RowList& list, int sortingOrder);

    // A row with its label and an empty place for a control; the row joins the page's end.
    SettingsRow addRow(const std::string& name, std::string label);
    // A word button that calls onPress.
    platform::Button& addButtonRow(const std::string& name, std::string label, std::string word,
                                   std::function<void()> onPress);
    // An On/Off switch: shows isOn(), and a press calls set(!isOn()) and shows isOn() again.
    platform::Button& addSwitchRow(const std::string& name, std::string label,
                                   std::function<bool()> isOn, std::function<void(bool)> set);
    // One of several words, turned with the arrows either side (it wraps round): shows
    // choices[chosen()], and an arrow calls choose(index) and shows chosen() again. Returns the
    // label of the word shown (words that are no msgids, such as names, turn `translate` off).
    platform::Text& addChoiceRow(const std::string& name, std::string label,
                                 std::vector<std::string> choices, std::function<int()> chosen,
                                 std::function<void(int)> choose);
    // A line of text in place of a control (a figure, a state); returns it to update.
    platform::Text& addTextRow(const std::string& name, std::string label, std::string text);

    platform::Engine& engine() { return e_; }
    RowList& list() { return list_; }

  private:
    platform::Engine& e_;
    RowList& list_;
    int sorting_;
};

}  // namespace scenes
