/*
 * Builds one fixed screen by creating named objects on the engine and attaching components to
 * each. Registration hands the builder over under the name "Demo", and loading that scene runs it.
 * After that the only logic of its own is the button's click handler, which starts the confetti
 * and the parrot's animation through handles captured while building.
 */
#include "demo_scene.h"

#include <string>

#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/input_field.h"
#include "platform/media/layout_rect.h"
#include "platform/media/particle_system.h"
#include "platform/media/resources.h"
#include "platform/media/sprite_renderer.h"
#include "platform/media/text.h"

namespace platform {

void DemoScene::registerWith(Engine& engine) {
    engine.registerScene("Demo", &DemoScene::build);
}

void DemoScene::build(Engine& engine) {
    Camera::main().backgroundColor = Color::rgb(236, 246, 255);

    auto& background = engine.createObject("Background");
    auto& bg = background.add<SpriteRenderer>(Resources::sprite("images/backgrounds/game"),
                                              Vec2{10.24f, 7.68f});
    // A low order keeps the backdrop behind the other sprites, which set no order of their own.
    bg.sortingOrder = -100;

    auto& title = engine.createObject("Title");
    title.setPosition({0, 3.2f, 0});
    auto& label = title.add<Text>("Little Parrot", 0.7f);
    label.color = Color::rgb(40, 70, 140);
    label.outlineWidth = 0.03f;
    label.shadow = true;

    // A row of fruit: missing art simply draws nothing.
    const char* fruits[] = {"apple", "banana", "cherry", "lemon", "orange", "pear"};
    for (int i = 0; i < 6; ++i) {
        auto& fruit = engine.createObject(std::string("Fruit ") + fruits[i]);
        // The row is centred on x = 0: i = 0 gives -3.75 and i = 5 gives -3.75 + 7.5 = 3.75. At
        // 1.2 wide and 1.5 apart, neighbours have a gap of 0.3.
        fruit.setPosition({-3.75f + i * 1.5f, 1.6f, 0});
        fruit.add<SpriteRenderer>(Resources::sprite(std::string("images/fruits/") + fruits[i]),
                                  Vec2{1.2f, 1.2f});
        fruit.add<BoxCollider2D>(Vec2{1.2f, 1.2f});
    }
    // A shape and its shadow.
    auto& shadow = engine.createObject("Shadow");
    shadow.setPosition({-3.2f, -0.5f, 0});
    auto& sil =
        shadow.add<SpriteRenderer>(Resources::sprite("images/shapes/fish"), Vec2{1.6f, 1.6f});
    // The same fish picture is used twice, here as a dark, slightly see-through silhouette. Both
    // are 1.6 wide and centred at -3.2 and -1.6, so their boxes meet at x = -2.4.
    sil.silhouette = true;
    sil.color = {0.15f, 0.15f, 0.25f, 0.9f};
    auto& shape = engine.createObject("Shape");
    shape.setPosition({-1.6f, -0.5f, 0});
    shape.add<SpriteRenderer>(Resources::sprite("images/shapes/fish"), Vec2{1.6f, 1.6f});

    auto& parrot = engine.createObject("Parrot");
    parrot.setPosition({3.4f, -1.2f, 0});
    parrot.add<SpriteRenderer>(Resources::sprite("images/parrot"), Vec2{2.4f, 2.4f});
    parrot.add<Animator>(Animator::parrotStates());

    auto& confetti = engine.createObject("Confetti");
    confetti.setPosition({0, 0.5f, 0});
    auto& burst = confetti.add<ParticleSystem>();
    burst.startColor = Color::rgb(255, 120, 60);
    burst.count = 60;

    auto& button = engine.createObject("Play Button");
    button.setPosition({0.8f, -0.6f, 0});
    button.add<LayoutRect>(Vec2{2.4f, 1.0f});
    auto& face = button.add<Image>(Sprite::roundedRect());
    // Lets the face stretch to the 2.4 by 1.0 rectangle instead of keeping the sprite's
    // proportions.
    face.preserveAspect = false;
    face.color = Color::rgb(90, 180, 80);
    auto& caption = button.add<Text>("Hooray!", 0.45f);
    caption.color = Color::white();
    auto& click = button.add<Button>();
    // The click handler runs after this function has returned, so it holds copies of these handles
    // and checks each one at every click. If one target is gone, the other still plays.
    Ref<ParticleSystem> burstRef(&burst);
    Ref<Animator> parrotAnim(parrot.get<Animator>());
    click.onClick.addListener(HandlerKey::owned(&engine, 1), [burstRef, parrotAnim] {
        if (auto* b = burstRef.get()) b->play();
        if (auto* a = parrotAnim.get()) a->play("Yes");
    });

    auto& field = engine.createObject("Year Field");
    field.setPosition({-2.2f, -2.6f, 0});
    auto& input = field.add<InputField>();
    input.placeholder = "Year";
    input.digitsOnly = true;
    input.maxLength = 4;
    input.size = {2.6f, 0.8f};
    input.keypadOffset = {4.4f, 0.9f};
    input.keypadKeySize = 0.62f;

    auto& hint = engine.createObject("Hint");
    hint.setPosition({-2.2f, -3.4f, 0});
    auto& hintText = hint.add<Text>("Tap the field to type a year", 0.3f);
    hintText.color = Color::rgb(90, 90, 110);
}

}  // namespace platform
