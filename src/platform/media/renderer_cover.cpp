// Renderer's hidden areas: a picture drawn 1:1 and opaque over much of an area (a panel's
// background over the scene and its veil) hides what lies under its opaque middle, which is
// then not drawn at all: the area is drawn as the bands around that middle, and the middle
// from that picture on.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/media/renderer.h"

namespace platform {

SDL_Rect Renderer::opaqueMiddle(SDL_Texture* t, int w, int h) {
    if (auto it = middles_.find(t); it != middles_.end()) return it->second;
    SDL_Rect middle{0, 0, 0, 0};
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &mode);
    if (mode == SDL_BLENDMODE_NONE) {
        middle = {0, 0, w, h};
    } else if (auto it = opaqueRuns_.find(t);
               it != opaqueRuns_.end() && it->second.size() == static_cast<std::size_t>(h)) {
        // The rows whose opaque run is nearly the widest (rounded corners and a soft edge
        // aside), the longest stretch of them in a row, and what all of those rows cover.
        const auto& runs = it->second;
        int widest = 0;
        for (const auto& r : runs) widest = std::max(widest, r.second - r.first);
        int bestFrom = 0, bestTo = 0;
        for (int y = 0; y < h;) {
            auto wide = [&](int row) {
                const auto& r = runs[static_cast<std::size_t>(row)];
                return (r.second - r.first) * 10 >= widest * 9;
            };
            if (!wide(y)) {
                ++y;
                continue;
            }
            int end = y;
            while (end < h && wide(end)) ++end;
            if (end - y > bestTo - bestFrom) bestFrom = y, bestTo = end;
            y = end;
        }
        int x0 = 0, x1 = w;
        for (int y = bestFrom; y < bestTo; ++y) {
            x0 = std::max<int>(x0, runs[static_cast<std::size_t>(y)].first);
            x1 = std::min<int>(x1, runs[static_cast<std::size_t>(y)].second);
        }
        if (x1 > x0 && bestTo > bestFrom) middle = {x0, bestFrom, x1 - x0, bestTo - bestFrom};
    }
    middles_[t] = middle;
    return middle;
}

std::size_t Renderer::hiddenUnder(const SDL_Rect& area, SDL_Rect& hidden) {
    std::size_t top = 0;
    long best = 0;
    for (std::size_t i = 1; i < quads_.size(); ++i) {
        const Quad& q = quads_[i];
        int tw = 0, th = 0;
        if (!drawnPlain(q, tw, th)) continue;
        // Only big pictures are worth the look.
        if (static_cast<long>(tw) * th * 4 < static_cast<long>(area.w) * area.h) continue;
        SDL_Rect middle = opaqueMiddle(q.texture, tw, th);
        middle.x += static_cast<int>(q.x);
        middle.y += static_cast<int>(q.y);
        SDL_Rect in;
        if (!SDL_IntersectRect(&middle, &area, &in)) continue;
        const long size = static_cast<long>(in.w) * in.h;
        if (size * 4 >= static_cast<long>(area.w) * area.h && size >= best) {
            best = size;
            top = i;
            hidden = in;
        }
    }
    return top;
}

int Renderer::bandsAround(const SDL_Rect& area, const SDL_Rect& hidden, SDL_Rect* bands) {
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) bands[n++] = {x, y, w, h};
    };
    add(area.x, area.y, area.w, hidden.y - area.y);                                       // above
    add(area.x, hidden.y + hidden.h, area.w, area.y + area.h - hidden.y - hidden.h);      // below
    add(area.x, hidden.y, hidden.x - area.x, hidden.h);                                   // left
    add(hidden.x + hidden.w, hidden.y, area.x + area.w - hidden.x - hidden.w, hidden.h);  // right
    return n;
}

}  // namespace platform
