// The Progress screen's second page, "What is still hard": grids of the sums asked and rows of
// the numbers asked, coloured by how often the first answer was right, so that a grown-up sees
// at a glance that 7 and 9 are still hard.
#include <map>
#include <string>

#include "games/activity_list.h"
#include "platform/media/sprite.h"
#include "platform/services/translation.h"
#include "scenes/progress_screen.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

constexpr Color kInk = Color::rgb(50, 50, 80);
constexpr Color kSoftInk = Color::rgb(100, 100, 130);

// Zero counts stand for a sum or number never asked, which firstTryColor() paints grey.
struct Cell {
    int answered = 0;
    int firstRight = 0;
};

Text& text(Engine& e, std::string name, std::string words, Vec3 at, float size, SceneObject& page,
           int sorting, Color color = kInk, TextAlign align = TextAlign::Center) {
    auto& t = makeLabel(e, std::move(name), std::move(words), at, size, &page, sorting);
    t.color = color;
    t.alignment = align;
    return t;
}

// Null when the summary holds nothing for this activity; both callers then draw all their cells
// grey. The pointer leads into `s`, so it must not outlive the summary.
const std::map<std::pair<int, int>, progress::ProgressSummary::Activity>* cellsOf(
    const progress::ProgressSummary& s, int activity) {
    auto it = s.grid.find(activity);
    return it == s.grid.end() ? nullptr : &it->second;
}

// A grid of the activity's pairs: a down, b across, a cell for every pair it asks.
void pairGrid(Engine& e, const app::ActivityDescriptor& activity,
              const progress::ProgressSummary& s, Vec3 topLeft, float cell, SceneObject& page,
              int sorting) {
    const app::ProgressFields& f = activity.progress;
    const std::string name = "Grid" + std::to_string(activity.number);
    text(e, name + "Title", std::string(f.gridTitle), {topLeft.x, topLeft.y + 0.42f, 0}, 0.27f,
         page, sorting, kInk, TextAlign::Left);
    text(e, name + "Axes", N_("row: the first number, column: the second"),
         {topLeft.x, topLeft.y + 0.13f, 0}, 0.19f, page, sorting, kSoftInk, TextAlign::Left);
    const auto* cells = cellsOf(s, activity.number);
    // Centre of column b. The 1.5 is one cell for the row numbers at the left plus half a cell to
    // reach the middle: with a cell of 0.29 and a left edge of -4.65, the first column is centred
    // at -4.215.
    auto x = [&](int b) { return topLeft.x + cell * (static_cast<float>(b - f.bFrom) + 1.5f); };
    for (int b = f.bFrom; b <= f.bTo; ++b)
        text(e, name + "Col" + std::to_string(b), std::to_string(b),
             {x(b), topLeft.y - cell / 2, 0}, 0.2f, page, sorting, kSoftInk);
    for (int a = f.aFrom; a <= f.aTo; ++a) {
        // The same 1.5 downwards, as the column numbers take the first line: from a top of 1.8 the
        // first row is centred at 1.365.
        const float y = topLeft.y - cell * (static_cast<float>(a - f.aFrom) + 1.5f);
        text(e, name + "Row" + std::to_string(a), std::to_string(a), {topLeft.x + cell / 2, y, 0},
             0.2f, page, sorting, kSoftInk);
        for (int b = f.bFrom; b <= f.bTo; ++b) {
            // A pair the activity does not ask leaves a gap, so that grey keeps its one meaning of
            // not asked yet.
            if (!f.asks(a, b)) continue;
            Cell c;
            if (cells)
                if (auto it = cells->find({a, b}); it != cells->end())
                    c = {it->second.answered, it->second.firstRight};
            makeShape(e, name + "Cell" + std::to_string(a) + "_" + std::to_string(b),
                      Sprite::whiteSquare(), {x(b), y, 0}, {cell * 0.9f, cell * 0.9f}, page,
                      sorting, firstTryColor(c.answered, c.firstRight));
        }
    }
}

// One cell for each a the activity asks, the number written in it (whatever its b).
void numberRow(Engine& e, const app::ActivityDescriptor& activity,
               const progress::ProgressSummary& s, Vec3 left, float cell, SceneObject& page,
               int sorting) {
    const app::ProgressFields& f = activity.progress;
    const std::string name = "Row" + std::to_string(activity.number);
    text(e, name + "Title", std::string(f.gridTitle), {left.x, left.y + cell / 2 + 0.25f, 0}, 0.27f,
         page, sorting, kInk, TextAlign::Left);
    // Adds up each first number over its second numbers. If (7, 1) has 3 answers with 2 right and
    // (7, 2) has 1 answer with 1 right, then 7 gets 4 and 3, a share of 0.75, which is amber.
    std::map<int, Cell> byNumber;
    if (const auto* cells = cellsOf(s, activity.number))
        for (auto& [key, counts] : *cells) {
            byNumber[key.first].answered += counts.answered;
            byNumber[key.first].firstRight += counts.firstRight;
        }
    for (int n = f.aFrom; n <= f.aTo; ++n) {
        // A number missing from the map is inserted here with zero counts, so it still gets its
        // cell, a grey one.
        const Cell c = byNumber[n];
        // Half a cell only, as no heading column stands before the first number: from -4.65 with a
        // cell of 0.44 the first centre is -4.43.
        const float x = left.x + cell * (static_cast<float>(n - f.aFrom) + 0.5f);
        makeShape(e, name + "Cell" + std::to_string(n), Sprite::whiteSquare(), {x, left.y, 0},
                  {cell * 0.9f, cell * 0.9f}, page, sorting,
                  firstTryColor(c.answered, c.firstRight));
        // One layer above the square, so that the number is drawn over its colour.
        text(e, name + "Number" + std::to_string(n), std::to_string(n), {x, left.y, 0}, 0.24f, page,
             sorting + 1);
    }
}

}  // namespace

// The zero check comes first because the share divides by `answered`. Both limits belong to the
// better colour: 8 of 10 is green and 5 of 10 amber, while 4 of 10 is red.
Color firstTryColor(int answered, int firstRight) {
    if (answered <= 0) return Color::rgb(222, 222, 230);
    const double share = static_cast<double>(firstRight) / answered;
    if (share >= 0.8) return Color::rgb(120, 195, 110);
    if (share >= 0.5) return Color::rgb(245, 195, 85);
    return Color::rgb(232, 112, 100);
}

void buildHardPage(Engine& e, const progress::ProgressSummary& s, SceneObject& page, int sorting) {
    // Leaves room for the card, which the Progress screen draws at `sorting` itself.
    const int front = sorting + 2;
    // Two to a line: the grids above, the rows of numbers below.
    constexpr float kColumns[] = {-4.65f, 0.3f};
    // Places already filled in each line, which are also the next index into kColumns. The checks
    // against 2 keep that index in range, so a third grid or a third row in the activity list
    // would not be drawn.
    int grids = 0, rows = 0;
    for (const auto& activity : games::kActivityList) {
        using Grid = app::ProgressFields::Grid;
        if (activity.progress.grid == Grid::Pairs && grids < 2)
            pairGrid(e, activity, s, {kColumns[grids++], 1.8f, 0}, 0.29f, page, front);
        else if (activity.progress.grid == Grid::ByA && rows < 2)
            numberRow(e, activity, s, {kColumns[rows++], -1.65f, 0}, 0.44f, page, front);
    }

    // What the colours say.
    const struct {
        const char* words;
        int answered, right;
    } legend[] = {{N_("mostly right at the first try"), 10, 10},
                  {N_("sometimes"), 10, 6},
                  {N_("seldom"), 10, 1},
                  {N_("not asked yet"), 0, 0}};
    // Each entry as long as its words are in the chosen language, one after the other.
    float x = -4.65f;
    // Sample counts go through firstTryColor() like the real ones, so the legend follows a change
    // of its limits as long as each sample still falls in its own band.
    for (int i = 0; i < 4; ++i) {
        makeShape(e, "Legend" + std::to_string(i), Sprite::whiteSquare(), {x + 0.13f, -2.3f, 0},
                  {0.26f, 0.26f}, page, front, firstTryColor(legend[i].answered, legend[i].right));
        auto& words = text(e, "LegendText" + std::to_string(i), legend[i].words,
                           {x + 0.36f, -2.3f, 0}, 0.2f, page, front, kSoftInk, TextAlign::Left);
        // Moves past the square and its space (0.36), the words as measured, and a gap of 0.45.
        // Words 2 wide move x by 2.81, from -4.65 to -1.84.
        x += 0.36f + words.measure().x + 0.45f;
    }
}

}  // namespace scenes
