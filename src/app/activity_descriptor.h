// One activity as the rest of the game sees it: its number, its button, how the game scene adds
// it and builds its board, and the hooks where it leaves the common flow. Each activity folder
// defines its own (games/<activity>/<activity>_activity.h); games/activity_list.h lists them.
#pragma once

#include <string_view>

#include "app/question_activity.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"  // N_, which marks the titles for the catalogues

namespace app {

// What the grown-ups' progress record keeps of an activity's questions. Each question has up to
// two numbers of its own (QuestionRecord's a and b: the two numbers of a sum, how many parrots,
// the missing numeral and the start of its row, the shape and the size asked for); these say
// which numbers it can ask. The Progress screen draws its grids from them, and practice mode
// picks among them.
struct ProgressFields {
    // The activity as a grown-up reads it on the Progress screen and in the saved file.
    std::string_view name;
    // a from aFrom to aTo and b from bFrom to bTo, of which only the pairs `askable` keeps
    // (null: every pair).
    int aFrom = 0, aTo = -1, bFrom = 0, bTo = 0;
    bool (*askable)(int a, int b) = nullptr;
    // On the Progress screen's "what is still hard" page: a grid of a (rows) by b (columns),
    // or one cell for each a, under this title; none for the rest.
    enum class Grid { None, Pairs, ByA };
    Grid grid = Grid::None;
    std::string_view gridTitle;

    bool asks(int a, int b) const {
        return a >= aFrom && a <= aTo && b >= bFrom && b <= bTo && (!askable || askable(a, b));
    }
};

// Filled with designated initializers in the activity's folder; a field left out keeps the
// default written here (for hooks: the common flow).
struct ActivityDescriptor {
    // The number the activity's button passes and its component answers from activityNumber().
    // The list holds them in order, 1 to its size.
    int number = 0;

    // Its button on the level screen and the main menu: picture (resource path) and title.
    std::string_view picture;
    std::string_view title;  // English, marked with N_: the button shows it translated

    // Adds the activity's component to the game scene's "GameManager", beside GameDecider.
    QuestionActivity& (*addTo)(platform::SceneObject& gameManager) = nullptr;

    // Its board: the name of the board's root under "GameBoard" and the builder that fills it,
    // given the "GameManager" that carries every activity component (all added before any
    // board is built) and the scene's instruction label. Activities that share one board
    // (addition and subtraction) give the same name and builder; the first of them builds it.
    std::string_view boardName;
    void (*buildBoard)(platform::SceneObject& board, platform::SceneObject& gameManager,
                       platform::Text& instruction) = nullptr;

    // ---- Hooks: null or false is the common flow.

    // The question counter takes its step on the right answer, which an activity announces
    // with CORRECTANSWER. Counting praises a second after the last parrot is touched (and
    // hands back 2 s after the praise), so stepping on its praise would race the hand-back:
    // for such an activity this says whether the burst (OnParticle) just sent was its right
    // answer.
    bool (*rightAnswerOnBurst)(const QuestionActivity& asking) = nullptr;

    // The parrot mascot steps away while this board is shown (it is a board of parrots).
    bool mascotAway = false;

    // What its progress record keeps (see ProgressFields).
    ProgressFields progress;

    // The controls of its board that keys reach first, in this order, separated by spaces
    // (the rest of the screen follows in reading order).
    std::string_view focusFirst;

    // ---- Room for what each activity brings to later features. Add the field here with a
    // default, and set it in the activities that differ: the sentences it speaks and shows in
    // each language, the order in which keys move the focus over its board.
};

}  // namespace app
