// Sound through a player program: one sound at a time, a watcher thread restarting a looped
// sound, temporary files for images and tones, and the WAV check.
#include "support/sound.h"

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/terminal_tty.h"
#include "support/files.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace sound {

namespace {

// start() polls a new player every 10 ms for up to this long, which is 20 polls. A player that
// exits with a non-zero status in that window counts as a failed start. One that is still running
// when the window ends counts as started.
constexpr int64_t kStartCheckMs = 200;

// Assembles a little-endian 32-bit value, so p needs four readable bytes; bytes 24 00 00 00 give
// 36.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// The same for 16 bits: bytes 01 00 give 1.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Appends v least significant byte first, the order le32 reads back; put32(out, 16) appends 10 00
// 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Two bytes, low first: put16(out, 8) appends 08 00.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The one sound: its player, whether it loops, and its temporary file.
struct Playing {
  // Guards pid, argv and temporary, which both the watcher thread and start/stop touch.
  std::mutex lock;
  // A value of -1 or below 1 means no player to poll, stop or restart.
  long pid = -1;
  std::vector<std::string> argv;
  std::string temporary;
  // Joinable only after a looped start. stop() must join it before taking lock, because watch_loop
  // takes lock on each pass and the mutex is not recursive.
  std::thread watcher;
  std::atomic<bool> stop_watcher{false};
  // Keeps std::atexit from being called again on every start.
  bool at_exit_registered = false;
};

Playing& playing() {
  static Playing* p = new Playing;  // lives to the end: the exit handler uses it
  return *p;
}

void stop_at_exit() { stop(); }

// Returns "" when no name could be made or the write failed. A failed write removes the file so no
// partial image is left behind.
std::string temporary_image(const uint8_t* data, size_t n) {
  const char* name = make_temp_filename(nullptr, ".wav", 12, 0, 1);  // created 0600, exclusively
  if (!name) return "";
  std::string path(name);
  if (!write_file(path.c_str(), data, n, 1)) {
    zplat::fs_remove(path);
    return "";
  }
  return path;
}

// Every 20 ms, under the lock, polls the player and respawns it with the same argv once
// process_poll reports it ended (0). The stop_watcher check under the lock keeps a stop that has
// already begun from getting a fresh player.
void watch_loop() {
  Playing& p = playing();
  while (!p.stop_watcher.load()) {
    zplat::sleep_millis(20);
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.stop_watcher.load() || p.pid <= 0) continue;
    int status = 0;
    if (zplat::process_poll(p.pid, &status) == 0) p.pid = zplat::spawn_quiet(p.argv);
  }
}

// Starts the player on an absolute path; the path never reaches it as an option.
bool start(const std::string& path, bool loop, const std::string& temporary) {
  // Must run before this function takes the lock, since stop() locks it too. It also joins the old
  // watcher and deletes the old temporary before the shared state is reused.
  stop();
  std::string player = player_path();
  Playing& p = playing();
  if (!p.at_exit_registered) {
    p.at_exit_registered = true;
    std::atexit(stop_at_exit);
  }
  // On rejection the caller's temporary is deleted here, because nothing else will own it. A path
  // starting with '/' can never start with '-'.
  if (player.empty() || path.empty() || path[0] != '/') {
    if (!temporary.empty()) zplat::fs_remove(temporary);
    return false;
  }
  std::lock_guard<std::mutex> guard(p.lock);
  p.argv = {player, path};
  p.temporary = temporary;
  // spawn_quiet's result is kept as the pid; a value of 0 or less fails the start below.
  p.pid = zplat::spawn_quiet(p.argv);
  int status = 0;
  bool ok = p.pid > 0;
  for (int64_t waited = 0; ok && waited < kStartCheckMs; waited += 10) {
    int state = zplat::process_poll(p.pid, &status);
    // State 0 means the player ended within the window. With a zero status and loop set, it is
    // respawned at once; otherwise pid goes to -1, so stop() has nothing to stop.
    if (state == 0) {
      ok = status == 0;  // a short sound may end in time; a failure may not
      p.pid = ok && loop ? zplat::spawn_quiet(p.argv) : -1;
      break;
    }
    zplat::sleep_millis(10);
  }
  // A failure leaves no temporary and no pid, so the next start or stop finds nothing to clean.
  if (!ok) {
    if (!p.temporary.empty()) zplat::fs_remove(p.temporary);
    p.temporary.clear();
    p.pid = -1;
    return false;
  }
  if (loop) {
    // Reset because the previous stop() left it true; otherwise the new watcher would exit at
    // once.
    p.stop_watcher = false;
    p.watcher = std::thread(watch_loop);
  }
  return true;
}

}  // namespace

std::string player_path() {
  // The first program found wins, so aplay is used whenever it is present.
  for (const char* name : {"aplay", "paplay", "pw-play"}) {
    std::string path = zplat::find_program(name);
    if (!path.empty()) return path;
  }
  return "";
}

bool wav_image_ok(const uint8_t* data, size_t n) {
  // Checks for 12 bytes before reading the RIFF and WAVE tags and the size between them.
  if (!data || n < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  // The RIFF size counts the bytes after its own field. n - 8 cannot wrap because n >= 12 here.
  if (le32(data + 4) > n - 8) return false;
  bool format = false, samples = false;
  size_t at = 12;
  // Walks the chunks; each chunk has a 4-byte id and a 4-byte size ahead of its body.
  while (at + 8 <= n) {
    uint32_t size = le32(data + at + 4);
    // Written as n - at - 8 rather than at + 8 + size so nothing can wrap; the loop condition
    // keeps the subtraction non-negative.
    if (size > n - at - 8) return false;  // a chunk claiming more than the image holds
    const uint8_t* body = data + at + 8;
    if (std::memcmp(data + at, "fmt ", 4) == 0) {
      // The fields read below sit at offsets 0, 2 and 14 of the body, so 16 bytes are needed.
      // Example: 16-bit stereo with tag 1 passes; 12 bits fails the bits % 8 test.
      if (size < 16) return false;
      uint16_t kind = le16(body), channels = le16(body + 2), bits = le16(body + 14);
      format = (kind == 1 || kind == 0xFFFE) && channels >= 1 && channels <= 8 && bits >= 8 && bits <= 32 &&
               bits % 8 == 0;
      if (!format) return false;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      // A data chunk before any fmt chunk rejects the image.
      if (!format) return false;
      samples = true;
    }
    // Odd-sized bodies carry one pad byte: a chunk of size 5 advances at by 8 + 5 + 1 = 14.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  // Trailing bytes fewer than a chunk header are ignored.
  return format && samples;
}

// Reads the whole file only to check it. The player gets the full native path, and "" as the
// temporary so the caller's file is never deleted.
bool play_file(const char* path, bool loop) {
  if (!path || !*path) return false;
  std::string native = zplat::fs_native(path);
  std::string full = native.empty() ? "" : zplat::fs_full_path(native);
  char* image = nullptr;
  int64_t n = full.empty() ? 0 : read_file(full.c_str(), &image, 0, "rb", 0);
  bool ok = n > 0 && wav_image_ok(reinterpret_cast<const uint8_t*>(image), static_cast<size_t>(n));
  std::free(image);
  // A rejected file also stops whatever was playing, matching start's own stop().
  if (!ok) {
    stop();
    return false;
  }
  return start(full, loop, "");
}

bool play_image(const uint8_t* data, size_t n, bool loop) {
  // Checks for a player before writing anything, so no temporary file is made that nothing could
  // play.
  if (!wav_image_ok(data, n) || player_path().empty()) {
    stop();
    return false;
  }
  std::string path = temporary_image(data, n);
  // The image path is also passed as the temporary, so start() on failure, or a later stop(),
  // deletes it.
  return !path.empty() && start(path, loop, path);
}

// Joins the watcher first, without holding the lock, then stops the player and removes the
// temporary under the lock.
void stop() {
  Playing& p = playing();
  if (p.watcher.joinable()) {
    p.stop_watcher = true;
    p.watcher.join();
  }
  std::lock_guard<std::mutex> guard(p.lock);
  if (p.pid > 0) zplat::process_stop(p.pid);
  p.pid = -1;
  if (!p.temporary.empty()) zplat::fs_remove(p.temporary);
  p.temporary.clear();
}

void beep(int freq, int ms) {
  // Negative ms becomes 0; a zero length plays nothing and rings the bell instead.
  freq = std::clamp(freq, 37, 32767);
  ms = std::max(ms, 0);
  int64_t start_ms = zplat::monotonic_millis();
  std::string player = player_path();
  long pid = -1;
  std::string path;
  if (!player.empty() && ms > 0) {
    // 8-bit mono at 22050 Hz: a square wave of the frequency.
    const uint32_t rate = 22050;
    // Samples at one byte each. The product is done in 64 bits so large ms cannot overflow: ms =
    // 100 gives 2205 samples.
    uint32_t count = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
    std::vector<uint8_t> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // RIFF size = 44-byte header minus 8, plus the samples: 36 + count.
    put32(wav, 36 + count);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    // Byte rate and block align for 8-bit mono equal the sample rate and 1.
    put32(wav, rate);
    put16(wav, 1);
    put16(wav, 8);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(wav, count);
    // half is samples per half period; freq 441 gives 25. Samples 0–24 get 0xA0 and 25–49 get
    // 0x60, so a 50-sample cycle at 22050 Hz is 441 Hz.
    double half = static_cast<double>(rate) / (2.0 * freq);
    for (uint32_t i = 0; i < count; ++i)
      wav.push_back(static_cast<int64_t>(std::floor(i / half)) % 2 ? 0x60 : 0xA0);
    path = temporary_image(wav.data(), wav.size());
    if (!path.empty()) pid = zplat::spawn_quiet({player, path});
  }
  // The bell covers every case without a running player: none installed, ms of 0, or a failed file
  // or spawn.
  if (pid <= 0) {
    if (FILE* bell = zplat::term_echo_stream()) {  // the terminal, never a pipe
      std::fputc('\a', bell);
      std::fflush(bell);
    }
  }
  // Subtracts the time already spent building and starting, so the call lasts about ms in total.
  int64_t left = ms - (zplat::monotonic_millis() - start_ms);
  zplat::sleep_millis(left);
  // The player is stopped after ms whether or not it has finished, and its file goes with it.
  if (pid > 0) zplat::process_stop(pid);
  if (!path.empty()) zplat::fs_remove(path);
}

}  // namespace sound
