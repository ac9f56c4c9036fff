/* Rasterises SVG files with SDL2_image (the same nanosvg code the game
 * uses), so the contact sheet shows exactly what players will see.
 *
 * Usage: svg2png SIZE IN.svg OUT.png [IN.svg OUT.png ...]
 *        (SIZE is one number for a square, or WxH)
 * Build: cc -O2 -o svg2png svg2png.c $(pkg-config --cflags --libs sdl2 SDL2_image)
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        fprintf(stderr, "usage: %s SIZE IN.svg OUT.png [IN.svg OUT.png ...]\n", argv[0]);
        return 2;
    }
    int size = atoi(argv[1]);
    int height = size;
    const char *x = strchr(argv[1], 'x');
    if (x) height = atoi(x + 1);
    int failures = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        SDL_RWops *rw = SDL_RWFromFile(argv[i], "rb");
        SDL_Surface *s = rw ? IMG_LoadSizedSVG_RW(rw, size, height) : NULL;
        if (rw) SDL_RWclose(rw);
        if (!s) {
            fprintf(stderr, "%s: %s\n", argv[i], SDL_GetError());
            failures++;
            continue;
        }
        if (IMG_SavePNG(s, argv[i + 1]) != 0) {
            fprintf(stderr, "%s: %s\n", argv[i + 1], SDL_GetError());
            failures++;
        }
        SDL_FreeSurface(s);
    }
    return failures ? 1 : 0;
}
