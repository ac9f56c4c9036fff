// The app-wide state that outlives every scene: the chosen activity and the screen the game
// scene was entered from. The first copy lives for the whole run; later copies remove
// themselves.
#pragma once

#include "platform/core/engine.h"

namespace app {

class MainAppManager : public platform::Behaviour<MainAppManager> {
  public:
    int previewsScene = 0;  // 1 when the game was entered from the level screen, else 0
    int levelNumber = 0;    // the chosen activity number; 0 plays all

    // The live instance, or none before the first copy was created. Never cleared.
    static MainAppManager* Instance();

    int getLevel() const { return levelNumber; }
    void setLevel(int num) { levelNumber = num; }

  protected:
    void onCreate() override;
};

}  // namespace app
