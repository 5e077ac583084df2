/* Sound through a player program found on PATH (aplay, else paplay, else pw-play): WAV files
   and images played asynchronously, one at a time, and the beep as a square-wave tone (the
   terminal bell without a player). */
#ifndef ZORIM_SUPPORT_SOUND_H
#define ZORIM_SUPPORT_SOUND_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sound {

/* The player's absolute path, or "" when none is installed. */
std::string player_path();

/* A complete PCM WAV image: RIFF/WAVE, a fmt chunk (PCM, 8 to 32 bits, 1 to 8 channels) and a
   data chunk, no chunk claiming more than the image holds. */
bool wav_image_ok(const uint8_t* data, size_t n);

/* Starts the player on a checked WAV file (its absolute path) or on an image (kept in a 0600
   temporary file until the sound is stopped or replaced); loop restarts it when it ends. The
   sound playing before is stopped first. True when the player started and did not fail within
   200 ms. */
bool play_file(const char* path, bool loop);
bool play_image(const uint8_t* data, size_t n, bool loop);
/* Stops the sound and removes its temporary file; also run at exit. */
void stop();

/* A tone of freq Hz lasting ms milliseconds: through the player, else the terminal's bell
   (never into a pipe), then a wait until ms have passed. */
void beep(int freq, int ms);

}  // namespace sound

#endif
