/*
 * Builds settings rows from shapes, labels and buttons and appends each one to the RowList. The
 * ready-made rows all start from addRow and hang their pieces under the control place it returns.
 * Switch and choice rows keep no value of their own: a press reads the caller's getter, calls the
 * setter, then reads the getter again for what to show. Whatever those callbacks refer to must
 * therefore live as long as the row.
 */
#include "scenes/grown_ups_page.h"

#include <memory>

#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/sprite.h"
#include "platform/services/translation.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

constexpr float kPad = 0.25f;
constexpr float kLabelFont = 0.28f;
constexpr Color kRowTint = Color::rgb(255, 251, 240, 235);
constexpr Color kOn = Color::rgb(90, 175, 95);
constexpr Color kOff = Color::rgb(150, 150, 165);

void setText(Text& t, std::string text) {
    t.text = std::move(text);
    t.object().touch();
}

}  // namespace

// Only references are kept, so e and list must outlive the builder. No press handler captures the
// builder itself, so it can be a local that ends once the rows are made.
GrownUpsPage::GrownUpsPage(Engine& e, RowList& list, int sortingOrder)
    : e_(e), list_(list), sorting_(sortingOrder) {}

SettingsRow GrownUpsPage::addRow(const std::string& name, std::string label) {
    const float height = list_.rowHeight;
    auto& row = makeShape(e_, "Row" + name, Sprite::roundedRect(), {0, 0, 0}, {kRowWidth, height},
                          &list_.object(), sorting_, kRowTint);
    // The label fills the left of the row and wraps there when a language needs two lines.
    const float labelWidth = kRowWidth - kControlSize.x - 3 * kPad;
    // The label gets 9.6 - 3.6 - 3 * 0.25 = 5.25 units, from x = -4.55 to 0.7. The control place
    // runs from 0.95 to 4.55, which leaves one pad between them.
    auto& text =
        makeLabel(e_, name + "Caption", std::move(label),
                  {-kRowWidth / 2 + kPad + labelWidth / 2, 0, 0}, kLabelFont, &row, sorting_ + 1);
    text.alignment = TextAlign::Left;
    text.object().add<LayoutRect>(Vec2{labelWidth, height});
    auto& place = e_.createObject(name + "Place", &row);
    place.setLocalPosition({kRowWidth / 2 - kPad - kControlSize.x / 2, 0, 0});
    list_.rows.push_back(&row);
    return {row, place, kControlSize, sorting_ + 2};
}

Button& GrownUpsPage::addButtonRow(const std::string& name, std::string label, std::string word,
                                   std::function<void()> onPress) {
    SettingsRow r = addRow(name, std::move(label));
    return makeWordButton(e_, name, std::move(word), {0, 0, 0}, r.controlSize, &r.control,
                          r.sortingOrder, std::move(onPress));
}

// The 1.6-wide button is centred at 3.6 / 2 - 0.8 = 1.0, so its right edge meets the place's at
// 1.8.
Button& GrownUpsPage::addSwitchRow(const std::string& name, std::string label,
                                   std::function<bool()> isOn, std::function<void(bool)> set) {
    SettingsRow r = addRow(name, std::move(label));
    // Narrower than a word button: a switch reads as a switch, not as an action.
    auto& button = makeWordButton(e_, name, "", {kControlSize.x / 2 - 0.8f, 0, 0},
                                  {1.6f, r.controlSize.y}, &r.control, r.sortingOrder, nullptr);
    auto* key = &button.object();
    // The word is looked up by name, so makeWordButton must call its label child "<name>Label".
    auto* word = key->findChild(name + "Label")->get<Text>();
    auto show = [key, word, isOn] {
        const bool on = isOn();
        setText(*word, on ? N_("On") : N_("Off"));
        key->get<Image>()->color = on ? kOn : kOff;
        key->touch();
    };
    show();
    button.onClick.addListener(HandlerKey::owned(key), [show, isOn, set] {
        set(!isOn());
        // Asks isOn() again, so if set() changed nothing the switch still shows the real state.
        show();
    });
    return button;
}

Text& GrownUpsPage::addChoiceRow(const std::string& name, std::string label,
                                 std::vector<std::string> choices, std::function<int()> chosen,
                                 std::function<void(int)> choose) {
    SettingsRow r = addRow(name, std::move(label));
    auto& value =
        makeLabel(e_, name + "Value", "", {0, 0, 0}, kLabelFont, &r.control, r.sortingOrder);
    // Shared because show and both arrow handlers read the list after this call has returned.
    auto words = std::make_shared<std::vector<std::string>>(std::move(choices));
    auto show = [&value, words, chosen] {
        const int i = chosen();
        // An index outside the list shows an empty word.
        setText(value, i >= 0 && i < static_cast<int>(words->size())
                           ? (*words)[static_cast<size_t>(i)]
                           : std::string());
    };
    show();
    // Square arrows, 0.72 wide, centred at -1.44 and 1.44, so their outer edges meet the place's
    // edges at 1.8 either side.
    const float arrow = r.controlSize.y;
    for (int by : {-1, +1}) {
        const std::string arrowName = name + (by < 0 ? "Previous" : "Next");
        makeWordButton(e_, arrowName, by < 0 ? "<" : ">",
                       {by * (r.controlSize.x - arrow) / 2, 0, 0}, {arrow, arrow}, &r.control,
                       r.sortingOrder, [words, chosen, choose, show, by] {
                           const int n = static_cast<int>(words->size());
                           if (n == 0) return;
                           // A remainder keeps its sign in C++, hence the added n: from 0 of 3,
                           // going back gives -1, then 2, the last word.
                           choose(((chosen() + by) % n + n) % n);
                           show();
                       });
    }
    return value;
}

Text& GrownUpsPage::addTextRow(const std::string& name, std::string label, std::string text) {
    SettingsRow r = addRow(name, std::move(label));
    auto& value = makeLabel(e_, name, std::move(text), {0, 0, 0}, kLabelFont * 0.9f, &r.control,
                            r.sortingOrder);
    value.object().add<LayoutRect>(r.controlSize);
    value.alignment = TextAlign::Right;
    return value;
}

}  // namespace scenes
