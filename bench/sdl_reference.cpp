// The bare SDL2 program the benchmarks measure the game against: a 1024x768 window drawn purely
// in software (no OpenGL loaded), 40 textures and a line of text drawn once, then it only waits
// for events and redraws when exposed. Anything the game costs beyond this is its own. With a
// frame rate it redraws the whole window that many times a second instead (the steady CPU
// figure the game's CPU is divided by: an idle program's ~0.07 % is mostly noise).
//   sdl_reference [seconds] [font.ttf] [frames-per-second]
// Prints "bench first-frame-exact-ms <ms>" (from LP_BENCH_T0_NS, like the game) on stderr.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double sinceT0Ms() {
    const char* t0 = std::getenv("LP_BENCH_T0_NS");
    if (!t0 || !*t0) return -1;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    return static_cast<double>(now - std::strtoll(t0, nullptr, 10)) / 1e6;
}

void draw(SDL_Renderer* r, SDL_Texture* const* textures, int count, SDL_Texture* text, int tw,
          int th) {
    SDL_SetRenderDrawColor(r, 170, 215, 250, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < count; ++i) {
        SDL_Rect dst{40 + (i % 10) * 96, 120 + (i / 10) * 110, 80, 80};
        SDL_RenderCopy(r, textures[i], nullptr, &dst);
    }
    SDL_Rect at{(1024 - tw) / 2, 40, tw, th};
    SDL_RenderCopy(r, text, nullptr, &at);
    SDL_RenderPresent(r);
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    const char* font = argc > 2 && *argv[2] ? argv[2] : nullptr;
    const double fps = argc > 3 ? std::atof(argv[3]) : 0;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "sdl_reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("SDL reference", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "sdl_reference: %s\n", SDL_GetError());
        return 1;
    }
    // 40 textures of 80 x 80 with transparency, each its own colour.
    constexpr int kCount = 40;
    SDL_Texture* textures[kCount];
    for (int i = 0; i < kCount; ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                int dx = x - 40, dy = y - 40;
                Uint32 a = dx * dx + dy * dy < 38 * 38 ? 255 : 0;
                px[y * 80 + x] = a << 24 | (i * 6 % 256) << 16 | (255 - i * 5) << 8 | (x * 3);
            }
        textures[i] = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
    }
    SDL_Texture* text = nullptr;
    int tw = 0, th = 0;
    if (TTF_Font* f = font ? TTF_OpenFont(font, 64) : nullptr) {
        SDL_Surface* s =
            TTF_RenderUTF8_Blended(f, "Forty pictures and a line", {230, 120, 30, 255});
        if (s) {
            text = SDL_CreateTextureFromSurface(r, s);
            tw = s->w;
            th = s->h;
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(f);
    }
    draw(r, textures, kCount, text, tw, th);
    if (double ms = sinceT0Ms(); ms >= 0)
        std::fprintf(stderr, "bench first-frame-exact-ms %.2f\n", ms);
    // Idle: wait for events, redraw only when the window was exposed (or at the frame rate).
    const Uint64 start = SDL_GetTicks64();
    const Uint64 end = start + static_cast<Uint64>(seconds * 1000);
    Uint64 frames = 0;
    for (bool quit = false; !quit && SDL_GetTicks64() < end;) {
        int wait = 100;
        if (fps > 0) {
            Uint64 due = start + static_cast<Uint64>((frames + 1) * 1000 / fps);
            Uint64 now = SDL_GetTicks64();
            if (now >= due) {
                draw(r, textures, kCount, text, tw, th);
                ++frames;
                continue;
            }
            wait = static_cast<int>(due - now);
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, wait)) continue;
        if (e.type == SDL_QUIT) quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
            draw(r, textures, kCount, text, tw, th);
    }
    for (auto* t : textures) SDL_DestroyTexture(t);
    if (text) SDL_DestroyTexture(text);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
