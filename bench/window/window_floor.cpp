// The floor of a demo in a window: the plainest SDL program that streams a
// 320 x 200 picture through a 256-colour palette into a 4:3 window and
// presents it at 70 Hz, every frame, changing the palette as it goes.
// Runs for the seconds given (default 4), then ends.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 4;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("FLOOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200) : nullptr;
  if (!texture) return 1;
  std::vector<uint8_t> frame(320 * 200);
  for (int i = 0; i < 320 * 200; ++i) frame[i] = static_cast<uint8_t>((i % 320 + i / 320) & 0xFF);
  uint32_t palette[256];
  Uint32 start = SDL_GetTicks();
  for (int n = 0; SDL_GetTicks() - start < static_cast<Uint32>(seconds) * 1000; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (int c = 0; c < 256; ++c) palette[c] = 0xFF000000u | static_cast<uint32_t>(((c + n) & 0xFF) * 0x010101);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < 200; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) row[x] = palette[frame[y * 320 + x]];
      }
      SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_Rect picture = {0, 0, 960, 720};
    SDL_RenderCopy(renderer, texture, nullptr, &picture);
    SDL_RenderPresent(renderer);
    // The next of 70 frames a second.
    Uint32 due = start + static_cast<Uint32>((n + 1) * 1000 / 70);
    Uint32 now = SDL_GetTicks();
    if (due > now) SDL_Delay(due - now);
  }
  SDL_Quit();
  return 0;
}
