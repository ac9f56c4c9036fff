// Small helpers for scene builders: the pictures, labels and buttons every screen is made of.
// Positions and sizes are world units on the 1024x768 design (10.24 x 7.68, origin centre).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/text.h"

namespace scenes {

struct Look {
    int sortingOrder = 0;
    platform::Color color = platform::Color::white();
};

// A picture object: Image in a LayoutRect of `size`.
platform::SceneObject& makePicture(platform::Engine& e, std::string name, std::string_view sprite,
                                   platform::Vec3 position, platform::Vec2 size,
                                   platform::SceneObject* parent = nullptr, Look look = {});

// A built-in shape (Sprite::whiteSquare, roundedRect, ...) stretched to `size` and tinted:
// veils, cards and pages of panels.
platform::SceneObject& makeShape(platform::Engine& e, std::string name,
                                 std::shared_ptr<platform::Sprite> sprite, platform::Vec3 position,
                                 platform::Vec2 size, platform::SceneObject& parent,
                                 int sortingOrder, platform::Color color);
// The same as a root object when `parent` is null.
platform::SceneObject& makeShape(platform::Engine& e, std::string name,
                                 std::shared_ptr<platform::Sprite> sprite, platform::Vec3 position,
                                 platform::Vec2 size, platform::SceneObject* parent,
                                 int sortingOrder, platform::Color color);

// A veil over the whole view, whatever the window's shape: a tinted shape on `parent` that
// takes every touch reaching it, so a panel above it is the only thing a finger can press
// (the ad banner stays away while it is up).
// The parent is kept fitted to the view (FitView), the veil stretched over all of it.
platform::SceneObject& makeVeil(platform::Engine& e, std::string name,
                                platform::SceneObject& parent, int sortingOrder,
                                platform::Color color);

// A label object. fontSize is the line height in world units.
platform::Text& makeLabel(platform::Engine& e, std::string name, std::string text,
                          platform::Vec3 position, float fontSize,
                          platform::SceneObject* parent = nullptr, int sortingOrder = 100);

// A picture that is a button; `onClick` is bound with the object as its key.
platform::Button& makeButton(platform::Engine& e, std::string name, std::string_view sprite,
                             platform::Vec3 position, platform::Vec2 size,
                             std::function<void()> onClick, platform::SceneObject* parent = nullptr,
                             int sortingOrder = 100);

// A card: the rounded panel that holds a group of controls. It takes the touches on it, so a
// tap between its controls never reaches a button under it.
platform::SceneObject& makeCard(platform::Engine& e, std::string name, platform::Vec3 position,
                                platform::Vec2 size, platform::SceneObject* parent,
                                int sortingOrder);

// A button that is a word on a rounded key, named as its action (its label is name + "Label").
platform::Button& makeWordButton(platform::Engine& e, std::string name, std::string word,
                                 platform::Vec3 position, platform::Vec2 size,
                                 platform::SceneObject* parent, int sortingOrder,
                                 std::function<void()> onClick, float fontSize = 0.3f);

// A full-screen background picture drawn behind everything.
platform::SceneObject& makeBackground(platform::Engine& e, std::string_view sprite);

}  // namespace scenes
