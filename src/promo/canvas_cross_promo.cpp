#include "promo/canvas_cross_promo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "app/messages.h"
#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/picture_budget.h"
#include "platform/services/address_backoff.h"
#include "platform/services/cache_budget.h"
#include "platform/services/data_folder.h"
#include "platform/services/download.h"
#include "platform/services/image_codec.h"
#include "platform/services/image_decode_job.h"
#include "platform/services/preferences.h"
#include "platform/services/url.h"
#include "platform/services/web.h"
#include "promo/cache_file_name.h"

namespace promo {

using namespace platform;

namespace {

// The list is fetched for the version check once per run, however often a scene with the
// panel is entered: one feed fetch per start.
bool checkedThisRun = false;
// The cached pictures this run has read and checked, by file name (which holds the app, the
// picture and the feed's version): a menu entered again takes them from here instead of
// reading the 31 files and checking their chunks once more (the files only; each panel decodes
// what it shows).
struct CheckedPicture {
    OutsidePicture::File bytes;
    ImageSize size;
};
std::map<std::string, CheckedPicture> checkedPictures;
// The files fetched again this run for a larger window: once each, whatever came.
std::set<std::string> refetched;
const bool registered = ClassState::onReset([] {
    checkedThisRun = false;
    checkedPictures.clear();
    refetched.clear();
});

std::optional<std::string> versionOf(const JsonValue& list) {
    JsonValue v = list["lastNetworkUpdate"];
    if (!v.present() || v.isArray() || v.isObject()) return std::nullopt;
    return v.text();
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

void CanvasCrossPromo::onCreate() {
    (void)registered;
    Bus::addListener(app::msg::OnGoToLink, MessageHandler::of(this, &CanvasCrossPromo::OnGoToLink));
}

void CanvasCrossPromo::onDisable() {
    Bus::removeListener(app::msg::OnGoToLink,
                        MessageHandler::of(this, &CanvasCrossPromo::OnGoToLink));
}

// Its pictures go with it: their share of the pictures' budget is free again.
void CanvasCrossPromo::onDestroy() {
    PictureBudget::release(this);
}

void CanvasCrossPromo::onStart() {
    if (CrossPromoCanvas) CrossPromoCanvas->setActive(false);
    if (btnReady) btnReady->setActive(false);
    UIObj = {};
    AppName = {};
    IsReady = false;
    saveImage = DataFolder::path().string() + "/";
    resized_.measured();
    PictureBudget::canGiveBack(this, [this] { giveBackPixels(); });
    startRoutine(OnCheckUpdate());
    startRoutine(OnStart());
}

bool CanvasCrossPromo::takeList(const std::string& text) {
    auto list = JsonValue::parse(text);
    if (!list) return false;
    auto version = versionOf(*list);
    if (!version) return false;
    JsonString = text;
    itemData = *list;
    jsonVersion = *version;
    return true;
}

Routine CanvasCrossPromo::OnCheckUpdate() {
    if (checkedThisRun) co_return;
    checkedThisRun = true;
    co_await NextFrame{};  // the network waits until the scene's first frame is drawn
    auto d = Web::get(url);
    co_await WaitFor<Download>{d};
    // A failed check changes nothing: version, saved key and cached list stay as they were.
    if (!d->succeeded() || d->progress() < 1.0f) co_return;
    std::string text = d->text();
    auto list = JsonValue::parse(text);
    if (!list) co_return;
    auto version = versionOf(*list);
    if (!version) co_return;
    jsonVersion = *version;
    if (Preferences::getString(kVersionKey) == jsonVersion) co_return;
    Preferences::setString(kVersionKey, jsonVersion);
    JsonString = text;
    DataFolder::writeText(kListFile, text);  // takes effect at the next start
}

Routine CanvasCrossPromo::OnStart() {
    if (auto cached = DataFolder::readText(kListFile)) {
        if (takeList(*cached)) {
            OnDoneDownloadJson();
            co_return;
        }
        // A damaged list would otherwise keep the panel away until the feed's version moved.
        Log::warning("promo: the cached list does not read, fetching it again");
    }
    co_await NextFrame{};
    auto d = Web::get(url);
    co_await WaitFor<Download>{d};
    if (d->progress() < 1.0f || !d->succeeded()) co_return;
    std::string text = d->text();
    if (!takeList(text)) co_return;  // not written: the next start tries again
    DataFolder::writeText(kListFile, text);
    OnDoneDownloadJson();
}

// itemData already holds JsonString parsed: takeList parsed it to check it.
void CanvasCrossPromo::OnDoneDownloadJson() {
    measureSlots();
    removeOtherVersions();
    for (int num = 0; num < PromoRoles::kCount; ++num) startRoutine(btn(num, num + 1));
}

std::optional<std::string> CanvasCrossPromo::getItem(std::string_view name,
                                                     std::string_view type) const {
    JsonValue entry = itemData[name];
    if (entry.size() == 0) return std::nullopt;
    JsonValue value = entry[type];
    if (!value.present()) return std::nullopt;
    return value.text();
}

Routine CanvasCrossPromo::btn(int num, int numUI) {
    std::string imageName;
    if (numUI >= 1 && numUI <= PromoRoles::kCount) {
        auto name = getItem(AppID, PromoRoles::roleKey(numUI));
        if (!name) co_return;
        imageName = *name;
    }
    AppName[static_cast<size_t>(num)] = imageName;
    auto slot = static_cast<size_t>(num);

    // The panel is seldom opened: its 31 pictures wait as their files (about 200 KB in all
    // instead of 6 MiB of pixels) and are decoded when the panel first shows them.
    std::string file = CacheFileName::forImage(AppID, imageName, jsonVersion);
    if (loadedFrom_[slot] == file && UIObj[slot]) co_return;  // a restart: already in
    // A restart while this slot's picture is still on its way leaves that load to go on.
    if ((*loading_)[slot]) co_return;
    SlotLoading busy(loading_, slot);
    if (auto it = checkedPictures.find(file); it != checkedPictures.end()) {
        takePicture(slot, file, it->second.bytes, it->second.size);
        co_return;
    }
    if (auto bytes = DataFolder::readBytes(file)) {
        // A file larger than this display ever draws its slot (cached before pictures were kept
        // at their drawn size) is made smaller once and cached again. Any other is our own
        // file, decoded and checked when it was cached: its chunks are checked now (a damaged
        // or cut file is fetched again), its pixels when the panel first shows it.
        auto declared = ImageCodec::declaredSize(*bytes);
        const ImageSize keep = keep_[slot];
        const bool shrink =
            declared && keep.w > 0 && (declared->w > keep.w || declared->h > keep.h);
        std::string why;
        if (!shrink) {
            if (auto size = ImageCodec::check(*bytes, ImageLimits::forDownloads(), &why)) {
                auto file_bytes =
                    std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
                checkedPictures[file] = {file_bytes, *size};
                takePicture(slot, file, std::move(file_bytes), *size);
                co_return;
            }
        }
        auto job = shrink ? ImageDecodeJob::start(*bytes, true, fit_[slot], keep) : nullptr;
        if (job && !job->done()) co_await WaitFor<ImageDecodeJob>{job};
        if (job && job->image()) {
            auto smaller = ImageCodec::declaredSize(job->png());
            if (smaller && job->png().size() <= ImageLimits::forDownloads().maxBytes) {
                *bytes = job->png();
                CacheBudget::write(file, *bytes);
                declared = smaller;
            }
            auto file_bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
            checkedPictures[file] = {file_bytes, *declared};
            takePicture(slot, file, std::move(file_bytes), *declared);
            co_return;
        }
        if (job) why = job->error();
        Log::warning("promo: cached picture " + file + " does not decode (" + why +
                     "), fetching it again");
    }

    auto address = getItem(AppID, PromoRoles::downloadKey(numUI));
    if (!address) co_return;
    // The address's wait outlives this screen: a menu entered again does not ask at once.
    if (double wait = AddressBackoff::remaining(*address); wait > 0) co_await WaitSeconds{wait};
    auto d = Web::get(*address);
    co_await WaitFor<Download>{d};
    std::string error = d->error();
    // Never arrived (no network): the slot stays empty. One that came but was cut at the web
    // layer's byte limit is the server's bad picture, as a wrong one would be.
    if (d->progress() < 1.0f && !error.starts_with("body larger than")) co_return;
    if (error.empty()) {
        // Too big, cut short, not a picture at all: as bad as a failed download. Cached at
        // the size the largest window here draws it at; kept, until shown, as that file.
        auto job = ImageDecodeJob::start(d->bytes(), true, fit_[slot], keep_[slot]);
        if (!job->done()) co_await WaitFor<ImageDecodeJob>{job};
        if (job->image()) {
            auto pngSize = ImageCodec::declaredSize(job->png());
            const bool png = pngSize.has_value();
            auto kept =
                std::make_shared<const std::vector<std::uint8_t>>(png ? job->png() : d->bytes());
            ImageSize size =
                png ? *pngSize : ImageCodec::declaredSize(d->bytes()).value_or(ImageSize{});
            // Named with the version in use now, which the update check may have moved on.
            std::string target = CacheFileName::forImage(AppID, imageName, jsonVersion);
            // Only what a later start can read back: a file past the picture byte cap would
            // be fetched and written at every start.
            if (!png || kept->size() > ImageLimits::forDownloads().maxBytes ||
                !CacheBudget::write(target, *kept))
                Log::warning("promo: could not cache " + target);
            takePicture(slot, target, std::move(kept), size);
            AddressBackoff::succeeded(*address);
            co_return;
        }
        error = job->error();
    }
    restartLoad(error + " " + Log::printable(AppID, Log::kMaxAddress) + " " +
                    Log::printable(*address, Log::kMaxAddress),
                *address);
}

// The load starts again from the list after the failed address's pause. The other pictures'
// routines go on meanwhile: what has arrived is still decoded and cached, and a restart finds
// it in place (or on its way) instead of fetching it again.
// Pictures of feed versions no longer in use would stay on the disk for good (a feed whose
// version moves at every start filled it): this app's pictures of any other version go.
void CanvasCrossPromo::removeOtherVersions() {
    const std::string prefix = CacheFileName::part(AppID) + "_";
    const std::string current = "_v" + CacheFileName::part(jsonVersion) + ".png";
    std::error_code ec;
    std::vector<std::string> old;
    for (auto& entry : std::filesystem::directory_iterator(DataFolder::path(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".png") && !name.ends_with(current))
            old.push_back(std::move(name));
    }
    for (auto& name : old) DataFolder::remove(name);
    if (!old.empty())
        Log::info("promo: " + std::to_string(old.size()) + " pictures of other versions removed");
}

void CanvasCrossPromo::restartLoad(const std::string& why, const std::string& address) {
    Log::warning(why);
    double pause = AddressBackoff::failed(address);
    if (reloadPending_) return;  // one more start covers every failure before it
    reloadPending_ = true;
    lastPause_ = pause;
    Log::info("promo: loading again in " + seconds(pause) + " s");
    startRoutine(loadAgainAfter(pause));
}

Routine CanvasCrossPromo::loadAgainAfter(double pause) {
    co_await WaitSeconds{pause};
    reloadPending_ = false;
    startRoutine(OnStart());
}

void CanvasCrossPromo::takePicture(size_t slot, const std::string& file, OutsidePicture::File bytes,
                                   ImageSize size) {
    pictures_[slot].setFile(std::move(bytes), size, fit_[slot], file);
    UIObj[slot] = pictures_[slot].sprite();
    loadedFrom_[slot] = file;
    shareBudget();
}

bool CanvasCrossPromo::decodePictures() {
    for (size_t i = 0; i < static_cast<size_t>(PromoRoles::kCount); ++i)
        pictures_[i].want(fit_[i], true);
    takeDecoded();  // on virtual time they are done already
    for (const auto& p : pictures_)
        if (p.decoding()) return false;
    return true;
}

void CanvasCrossPromo::takeDecoded() {
    bool changed = false;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (!pictures_[i].poll()) continue;
        auto old = UIObj[i];
        UIObj[i] = pictures_[i].sprite();
        // The panel shows what was put on it once; a picture decoded again for a larger
        // window is the same picture, sharper.
        if (Image* image = panelImage(static_cast<int>(i)); image && old && image->sprite == old)
            image->sprite = UIObj[i];
        changed = true;
    }
    if (!changed) return;
    shareBudget();
    engine().touch();
}

void CanvasCrossPromo::followWindow() {
    if (!resized_.settled(engine().time())) return;
    if (itemData.size() == 0) return;  // nothing measured yet
    measureSlots();
    for (size_t i = 0; i < static_cast<size_t>(PromoRoles::kCount); ++i)
        pictures_[i].want(fit_[i], pictures_[i].decoded());
    takeDecoded();
    shareBudget();
    fetchLarger();
}

void CanvasCrossPromo::fetchLarger() {
    if (Web::offline()) return;
    for (size_t i = 0; i < static_cast<size_t>(PromoRoles::kCount); ++i) {
        const OutsidePicture& picture = pictures_[i];
        if (!picture.decoded() || !picture.file() || fit_[i].w <= 0 || loadedFrom_[i].empty())
            continue;
        // A new copy would be kept for the slot now, no larger than a file may be cached.
        const ImageSize box{std::min(fit_[i].w, keep_[i].w), std::min(fit_[i].h, keep_[i].h)};
        const ImageSize whole = ImageCodec::wholeSize(*picture.file()).value_or(box);
        if (!OutsidePicture::grows(ImageCodec::fittedSize(whole, box.w, box.h), picture.fileSize()))
            continue;
        if (!refetched.insert(loadedFrom_[i]).second) continue;
        startRoutine(refetch(static_cast<int>(i)));
    }
}

// The picture once more, for its file only: whatever goes wrong, the smaller copy stays, and
// the load does not start over.
Routine CanvasCrossPromo::refetch(int num) {
    const auto slot = static_cast<size_t>(num);
    auto address = getItem(AppID, PromoRoles::downloadKey(num + 1));
    if (!address || AddressBackoff::remaining(*address) > 0) co_return;
    const std::string file = loadedFrom_[slot];
    auto d = Web::get(*address);
    co_await WaitFor<Download>{d};
    if (!d->succeeded() || d->progress() < 1.0f) {
        AddressBackoff::failed(*address);
        co_return;
    }
    auto job = ImageDecodeJob::start(d->bytes(), true, fit_[slot], keep_[slot]);
    if (!job->done()) co_await WaitFor<ImageDecodeJob>{job};
    auto size = ImageCodec::declaredSize(job->png());
    if (!job->image() || !size || job->png().size() > ImageLimits::forDownloads().maxBytes) {
        AddressBackoff::failed(*address);
        co_return;
    }
    AddressBackoff::succeeded(*address);
    if (loadedFrom_[slot] != file) co_return;  // the slot has moved on meanwhile
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(job->png());
    CacheBudget::write(file, *bytes);
    checkedPictures[file] = {bytes, *size};
    const bool held = pictures_[slot].decoded();
    // The panel keeps showing the smaller picture until the larger one is decoded.
    pictures_[slot].setFile(std::move(bytes), *size, fit_[slot], file);
    if (held)
        pictures_[slot].want(fit_[slot], true);
    else
        UIObj[slot] = pictures_[slot].sprite();
    shareBudget();
}

// What the pictures hold, or are to hold: a window that shrank leaves the larger pixels in
// place, and they count.
void CanvasCrossPromo::shareBudget() {
    double bytes = 0;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const ImageSize fit =
            fit_[i].w > 0 ? ImageCodec::fittedSize(pictures_[i].fileSize(), fit_[i].w, fit_[i].h)
                          : pictures_[i].fileSize();
        bytes += std::max(pictures_[i].bytes(), 4.0 * fit.w * fit.h);
    }
    PictureBudget::hold(this, bytes);
}

void CanvasCrossPromo::giveBackPixels() {
    if (CrossPromoCanvas && CrossPromoCanvas->activeSelf()) return;  // on the screen
    for (size_t i = 0; i < pictures_.size(); ++i) {
        OutsidePicture& picture = pictures_[i];
        const ImageSize fit = fit_[i].w > 0
                                  ? ImageCodec::fittedSize(picture.fileSize(), fit_[i].w, fit_[i].h)
                                  : picture.fileSize();
        if (!picture.decoded() || (picture.size().w <= fit.w && picture.size().h <= fit.h))
            continue;
        auto old = UIObj[i];
        picture.letGo(fit_[i]);
        UIObj[i] = picture.sprite();
        // Decoded again, at this window's size, when the panel is opened again.
        if (Image* image = panelImage(static_cast<int>(i)); image && old && image->sprite == old)
            image->sprite = UIObj[i];
    }
    shareBudget();
}

void CanvasCrossPromo::onUpdate() {
    takeDecoded();
    followWindow();
    if (opening_) {
        if (readyToShow()) {
            opening_ = false;
            if (showBtn && CrossPromoCanvas) CrossPromoCanvas->setActive(true);
        } else {
            engine().wakeNextFrame();  // decoding, or textures still to make
        }
    }
    applyPictures();
    if (IsReady) {
        // Before the first press only: after it, what the panel drew goes as anything undrawn.
        if (!showBtn && !picturesPut_) makeAhead();
        return;
    }
    for (int i = 0; i < PromoRoles::kCount; ++i)
        if (!UIObj[static_cast<size_t>(i)]) return;
    IsReady = true;
    showing = false;
    // The names wait on their hidden labels, so their texts can be made before the press.
    for (int k = 0; k < PromoRoles::kIcons; ++k)
        if (IconName[static_cast<size_t>(k)])
            IconName[static_cast<size_t>(k)]->text =
                AppName[static_cast<size_t>(PromoRoles::iconRole(k) - 1)];
    if (btnReady) btnReady->setActive(true);
    Log::trace("promo ready");
}

}  // namespace promo
