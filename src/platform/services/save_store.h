// Saved integer state (stickers earned, music switch, play counts), kept in saves.json in the
// data folder. Every set is written to disk before it returns, so nothing is lost if the game
// is killed on the next frame. A fresh engine reads the file again (a "restart").
#pragma once

#include <string_view>

namespace platform {

class SaveStore {
  public:
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    // Drop the values in memory; the next call reads saves.json again.
    static void reload();
};

}  // namespace platform
