// Holds a question label that any component may set.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/media/text.h"

namespace app {

class QuestionManager : public platform::Behaviour<QuestionManager> {
  public:
    static void setQuestionText(const std::string& question);

  protected:
    void onCreate() override;
};

}  // namespace app
