// The grown-ups' Progress screen, built from the progress record when it opens: minutes played
// each day (the last 7 and the last 30 days, as bars) and, for each activity, the questions
// answered and how many were right at the first try; on its second page, which sums and
// which numbers are still hard. Below: save it all as a file, or forget it.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/messages.h"
#include "games/activity_list.h"
#include "platform/ads/no_banner_here.h"
#include "platform/core/calendar.h"
#include "platform/media/layout_rect.h"
#include "platform/media/sprite.h"
#include "platform/services/data_folder.h"
#include "platform/services/translation.h"
#include "progress/progress_export.h"
#include "progress/progress_recorder.h"
#include "scenes/fit_width.h"
#include "scenes/progress_screen.h"
#include "scenes/ui_factory.h"
#include "ui/progress_page.h"

namespace scenes {

using namespace platform;

namespace {

constexpr int kSorting = 200;
constexpr Color kInk = Color::rgb(50, 50, 80);
constexpr Color kSoftInk = Color::rgb(100, 100, 130);
constexpr Color kBar = Color::rgb(90, 160, 230);

Text& label(Engine& e, std::string name, std::string text, Vec3 at, float size, SceneObject* parent,
            Color color = kInk, TextAlign align = TextAlign::Center, int sorting = kSorting + 2) {
    auto& t = makeLabel(e, std::move(name), std::move(text), at, size, parent, sorting);
    t.color = color;
    t.alignment = align;
    return t;
}

// The screen's buttons: smaller words than elsewhere, tinted by what they do.
Button& wordButton(Engine& e, std::string name, std::string word, Vec3 at, Vec2 size,
                   SceneObject* parent, std::function<void()> onClick,
                   Color color = Color::rgb(120, 170, 235), int sorting = kSorting + 1) {
    auto& button = makeWordButton(e, std::move(name), std::move(word), at, size, parent, sorting,
                                  std::move(onClick), 0.26f);
    button.object().get<Image>()->color = color;
    return button;
}

const char* weekday(std::int64_t day) {
    // TRANSLATORS: weekdays, short, under the bars of the minutes played (day 0 was a Thursday).
    static const char* const kNames[] = {N_("Thu"), N_("Fri"), N_("Sat"), N_("Sun"),
                                         N_("Mon"), N_("Tue"), N_("Wed")};
    return kNames[((day % 7) + 7) % 7];
}

unsigned long wholeMinutes(double seconds) {
    return static_cast<unsigned long>(std::lround(std::max(0.0, seconds) / 60));
}

// A label shown as it stands (already in the chosen language, or a figure).
Text& shownAsIs(Text& t) {
    t.translate = false;
    return t;
}

// Bars of minutes played for `days` days up to today, in a box of `size` whose bottom-left is
// at `origin`; each bar's minutes over it when there is room, the day under it.
void dayBars(Engine& e, const std::string& name, const progress::ProgressSummary& s, int days,
             Vec3 origin, Vec2 size, SceneObject& parent) {
    double most = 10 * 60;  // the scale starts at ten minutes, so a short day looks short
    for (int i = 0; i < days; ++i)
        if (auto it = s.playedSeconds.find(s.today - i); it != s.playedSeconds.end())
            most = std::max(most, it->second);
    const float slot = size.x / static_cast<float>(days);
    const float width = slot * 0.7f;
    makeShape(e, name + "Base", Sprite::whiteSquare(), {origin.x + size.x / 2, origin.y, 0},
              {size.x, 0.02f}, parent, kSorting + 1, kSoftInk);
    for (int i = 0; i < days; ++i) {
        const std::int64_t day = s.today - (days - 1 - i);
        double seconds = 0;
        if (auto it = s.playedSeconds.find(day); it != s.playedSeconds.end()) seconds = it->second;
        const float x = origin.x + slot * (static_cast<float>(i) + 0.5f);
        const float h = std::max(0.02f, static_cast<float>(seconds / most) * (size.y - 0.3f));
        makeShape(e, name + "Bar" + std::to_string(i), Sprite::whiteSquare(),
                  {x, origin.y + h / 2, 0}, {width, h}, parent, kSorting + 2,
                  day == s.today ? Color::rgb(255, 150, 60) : kBar);
        if (days <= 7) {
            label(e, name + "Minutes" + std::to_string(i),
                  std::to_string(static_cast<int>(std::lround(seconds / 60))),
                  {x, origin.y + h + 0.16f, 0}, 0.22f, &parent);
            label(e, name + "Day" + std::to_string(i), day == s.today ? N_("today") : weekday(day),
                  {x, origin.y - 0.2f, 0}, 0.22f, &parent, kSoftInk);
        }
    }
    if (days > 7) {
        const auto first = Calendar::dateOf(s.today - (days - 1));
        // TRANSLATORS: a date under the bars, the first %d the day, the second the month.
        std::string from = tr("%d/%d");
        for (int part : {first.day, first.month})
            if (auto at = from.find("%d"); at != std::string::npos)
                from.replace(at, 2, std::to_string(part));
        shownAsIs(label(e, name + "From", from, {origin.x, origin.y - 0.2f, 0}, 0.2f, &parent,
                        kSoftInk, TextAlign::Left));
        label(e, name + "To", N_("today"), {origin.x + size.x, origin.y - 0.2f, 0}, 0.2f, &parent,
              kSoftInk, TextAlign::Right);
    }
}

void overviewPage(Engine& e, const progress::ProgressSummary& s, SceneObject& page) {
    // Left: time.
    double week = 0, month = 0;
    for (auto& [day, seconds] : s.playedSeconds) {
        if (day > s.today - 7) week += seconds;
        month += seconds;
    }
    label(e, "WeekTitle", N_("Minutes played, the last 7 days"), {-4.6f, 2.05f, 0}, 0.27f, &page,
          kInk, TextAlign::Left);
    dayBars(e, "Week", s, 7, {-4.6f, 0.25f, 0}, {4.3f, 1.6f}, page);
    label(e, "WeekTotal", "", {-4.6f, -0.25f, 0}, 0.22f, &page, kSoftInk, TextAlign::Left)
        .setPlural("In all: %d minute", "In all: %d minutes", wholeMinutes(week));
    label(e, "MonthTitle", N_("The last 30 days"), {-4.6f, -0.7f, 0}, 0.27f, &page, kInk,
          TextAlign::Left);
    // The total under the title, over the bars' headroom: beside the title it would meet a
    // long title in some languages.
    label(e, "MonthTotal", "", {-4.6f, -1.0f, 0}, 0.22f, &page, kSoftInk, TextAlign::Left)
        .setPlural("In all: %d minute", "In all: %d minutes", wholeMinutes(month));
    dayBars(e, "Month", s, 30, {-4.6f, -2.2f, 0}, {4.3f, 1.2f}, page);

    // Right: each activity.
    label(e, "AnswersTitle", N_("Questions, the last 30 days"), {0.4f, 2.05f, 0}, 0.27f, &page,
          kInk, TextAlign::Left);
    label(e, "AnswersNote", N_("right at the first try"), {4.7f, 1.62f, 0}, 0.2f, &page, kSoftInk,
          TextAlign::Right);
    const int shownCount = static_cast<int>(games::kActivityList.size());
    const float step = std::min(0.62f, 3.7f / static_cast<float>(shownCount));
    for (int row = 0; row < shownCount; ++row) {
        const int activity = games::kActivityList[row].number;
        const float y = 1.55f - step * static_cast<float>(row + 1);
        const std::string n = std::to_string(activity);
        const auto it = s.byActivity.find(activity);
        const int answered = it == s.byActivity.end() ? 0 : it->second.answered;
        const int right = it == s.byActivity.end() ? 0 : it->second.firstRight;
        // The saved file keeps the English name; the screen shows it in the chosen language.
        std::string name = tr(progress::ProgressExport::activityName(activity));
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // Up to the bar; a long name in some language shrinks to fit.
        constexpr float kBarX = 3.2f, kBarW = 0.8f;
        shownAsIs(label(e, "Activity" + n, name, {0.4f, y + 0.13f, 0}, 0.26f, &page, kInk,
                        TextAlign::Left))
            .object()
            .add<FitWidth>(kBarX - 0.4f - 0.1f);
        auto& count = label(e, "Answered" + n, N_("not played yet"), {0.4f, y - 0.17f, 0}, 0.2f,
                            &page, kSoftInk, TextAlign::Left);
        if (answered > 0)
            count.setPlural("%d question", "%d questions", static_cast<unsigned long>(answered));
        // A bar of the share right at the first try, with the share written beside it.
        makeShape(e, "ShareTrack" + n, Sprite::whiteSquare(), {kBarX + kBarW / 2, y, 0},
                  {kBarW, 0.22f}, page, kSorting + 1, Color::rgb(225, 225, 235));
        if (answered > 0) {
            const float share = static_cast<float>(right) / static_cast<float>(answered);
            makeShape(e, "Share" + n, Sprite::whiteSquare(), {kBarX + kBarW * share / 2, y, 0},
                      {std::max(0.02f, kBarW * share), 0.22f}, page, kSorting + 2,
                      firstTryColor(answered, right));
            label(e, "SharePercent" + n,
                  std::to_string(static_cast<int>(std::lround(share * 100))) + " %", {4.7f, y, 0},
                  0.24f, &page, kInk, TextAlign::Right);
        }
    }
}

}  // namespace

void buildProgressScreen(Engine& e) {
    makeBackground(e, "images/backgrounds/level");
    e.createObject("NoBannerHere").add<NoBannerHere>();
    // Whatever is still on its way to the disk is read too.
    auto* recorder = progress::ProgressRecorder::get();
    if (recorder) recorder->flush();
    progress::ProgressStore store;
    progress::ProgressSummary summary;
    const auto now = Calendar::now();
    const auto file =
        recorder ? recorder->file() : DataFolder::path() / progress::ProgressStore::kFileName;
    if (store.openToRead(file))
        summary = store.summary(now);
    else
        summary.today = now.localDay();
    store.close();

    auto& title = makeLabel(e, "Title", N_("Progress"), {0, 3.35f, 0}, 0.5f);
    title.outlineWidth = 0.05f;
    auto& holder = e.createObject("ProgressPage");
    auto& page = holder.add<ui::ProgressPage>();
    makeButton(e, app::object::BackButton, "images/ui/back", {-4.55f, 3.3f, 0}, {0.8f, 0.8f},
               [&page] { page.back(); });

    makeCard(e, "ProgressCard", {0, -0.05f, 0}, {9.9f, 5.6f}, nullptr, kSorting);
    auto& overview = e.createObject("ProgressOverview");
    auto& details = e.createObject("ProgressDetails");
    page.overview = &overview;
    page.details = &details;
    page.overviewTab = &wordButton(e, "OverviewTab", N_("Time and answers"), {-1.6f, 2.6f, 0},
                                   {3.0f, 0.55f}, nullptr, [&page] { page.showOverview(); })
                            .object();
    page.detailsTab = &wordButton(e, "DetailsTab", N_("What is still hard"), {1.6f, 2.6f, 0},
                                  {3.0f, 0.55f}, nullptr, [&page] { page.showDetails(); })
                           .object();
    overviewPage(e, summary, overview);
    buildHardPage(e, summary, details, kSorting);

    // Saving and forgetting.
    wordButton(e, "SaveAsFile", N_("Save as a file"), {-2.3f, -3.35f, 0}, {3.0f, 0.6f}, nullptr,
               [&page] { page.saveAsFile(); });
    wordButton(
        e, "ForgetAll", N_("Forget all progress"), {2.3f, -3.35f, 0}, {3.0f, 0.6f}, nullptr,
        [&page] { page.askForget(); }, Color::rgb(225, 120, 110));
    page.status = &label(e, "ProgressStatus",
                         N_("Kept on this computer only, for a year. Nothing is sent anywhere."),
                         {0, -2.62f, 0}, 0.2f, nullptr, kSoftInk);

    auto& confirm = e.createObject("ConfirmForget");
    page.confirmForget = &confirm;
    makeVeil(e, "ConfirmVeil", confirm, kSorting + 10, Color::rgb(30, 30, 50, 120));
    auto& box = makeCard(e, "ConfirmCard", {0, 0, 0}, {6.6f, 3.0f}, &confirm, kSorting + 11);
    box.get<Image>()->color = Color::rgb(255, 251, 240);  // opaque: the question over the page
    auto& question =
        makeLabel(e, "ConfirmQuestion",
                  N_("Forget everything recorded about playing?\nThis cannot be undone."),
                  {0, 0.55f, 0}, 0.28f, &box, kSorting + 12);
    question.color = kInk;
    wordButton(
        e, "ConfirmForgetYes", N_("Forget"), {-1.5f, -0.75f, 0}, {2.4f, 0.65f}, &box,
        [&page] { page.forget(); }, Color::rgb(225, 120, 110), kSorting + 12);
    wordButton(
        e, "ConfirmForgetNo", N_("Keep it"), {1.5f, -0.75f, 0}, {2.4f, 0.65f}, &box,
        [&page] { page.cancelForget(); }, Color::rgb(120, 170, 235), kSorting + 12);
}

}  // namespace scenes
