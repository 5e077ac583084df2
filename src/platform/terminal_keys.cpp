// Key decoding and the shared input buffer over fd 0: one road for keys, the editor and lines.
#include "platform/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/terminal_tty.h"

namespace zplat {

namespace {

// Sequences longer than this many bytes are never decoded: decode_csi drops one whose final byte
// lies past it, or discards one that has not ended by then.
constexpr size_t kMaxSequence = 32;  // longer escape sequences are dropped whole
// How long next() waits for the byte after an incomplete sequence before decoding what it holds as
// complete, so a lone Esc press becomes the Esc key.
constexpr int kEscTimeoutMs = 50;

// Letters map the same in either case ('b' and 'B' both use the table's second entry), '1'..'9'
// give 120..128 (e.g. '3' gives 122) and '0' gives 129; -1 for any other byte, which decode_key
// then reads as a plain Esc.
int alt_scan_code(uint8_t c) {
  static const uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return -1;
}

KeyCodes ext(int prefix, int code) { return KeyCodes{prefix, code}; }

// The letter finals shared by CSI and SS3 forms.
bool letter_key(uint8_t f, KeyCodes* out) {
  switch (f) {
    case 'A': *out = ext(224, 72); return true;
    case 'B': *out = ext(224, 80); return true;
    case 'C': *out = ext(224, 77); return true;
    case 'D': *out = ext(224, 75); return true;
    case 'H': *out = ext(224, 71); return true;
    case 'F': *out = ext(224, 79); return true;
    case 'P': *out = ext(0, 59); return true;
    case 'Q': *out = ext(0, 60); return true;
    case 'R': *out = ext(0, 61); return true;
    case 'S': *out = ext(0, 62); return true;
    default: return false;
  }
}

// Maps the first parameter of an "ESC [ n ~" sequence: 11..14 give 59..62, the same codes as the
// letter finals P..S, and 17..21 give 64..68 (e.g. 19 gives 66).
bool tilde_key(int n, KeyCodes* out) {
  switch (n) {
    case 1: case 7: *out = ext(224, 71); return true;
    case 4: case 8: *out = ext(224, 79); return true;
    case 2: *out = ext(224, 82); return true;
    case 3: *out = ext(224, 83); return true;
    case 5: *out = ext(224, 73); return true;
    case 6: *out = ext(224, 81); return true;
    case 11: case 12: case 13: case 14: *out = ext(0, 59 + (n - 11)); return true;
    case 15: *out = ext(0, 63); return true;
    case 17: case 18: case 19: case 20: case 21: *out = ext(0, 64 + (n - 17)); return true;
    case 23: *out = ext(224, 133); return true;
    case 24: *out = ext(224, 134); return true;
    default: return false;
  }
}

// Collects up to two decimal parameters, each of which stops growing once it reaches 10000, and
// counts separators beyond two without storing them. Intermediate bytes mark the sequence as
// unknown.
Decoded decode_csi(const uint8_t* p, size_t n, bool at_end, KeyCodes* out, size_t* used) {
  // p[0] = ESC, p[1] = '['
  size_t i = 2;
  int params[2] = {0, 0};
  int count = 0;
  bool other = false;
  for (; i < n && i <= kMaxSequence; ++i) {
    uint8_t b = p[i];
    if (b >= '0' && b <= '9') {
      // The first digit opens parameter one; a leading ';' opens it empty, so "ESC [ ; 5 R" still
      // counts two parameters with the first 0.
      if (count == 0) count = 1;
      if (count <= 2 && params[count - 1] < 10000) params[count - 1] = params[count - 1] * 10 + (b - '0');
    } else if (b == ';') {
      if (count == 0) count = 1;
      ++count;
    } else if (b >= 0x20 && b <= 0x3F) {
      other = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      *used = i + 1;
      // *used already covers the whole sequence, so it is dropped in one step.
      if (i + 1 > kMaxSequence || other) return Decoded::Dropped;
      // "ESC [ 12 ; 40 R" is a report of row 12, column 40; a bare "ESC [ R" has no parameters and
      // falls through to letter_key as an ordinary key.
      if (b == 'R' && count >= 2) {
        *out = KeyCodes{params[0], params[1]};
        return Decoded::Report;
      }
      if (b == '~') return tilde_key(params[0], out) ? Decoded::Key : Decoded::Dropped;
      return letter_key(b, out) ? Decoded::Key : Decoded::Dropped;
    } else {
      *used = i;  // a control byte ends a broken sequence; it is read on its own
      return Decoded::Dropped;
    }
  }
  // The limit passed before any final byte arrived: the caller must also skip the rest of the
  // sequence up to its final byte.
  if (i > kMaxSequence) {
    *used = i;
    return Decoded::Discard;
  }
  // No final byte will come, so every held byte of the broken sequence goes.
  if (at_end) {
    *used = n;
    return Decoded::Dropped;
  }
  return Decoded::NeedMore;
}

}  // namespace

// Reads the first byte: DEL becomes 8 and any byte other than Esc is returned as itself, except
// that CR, LF and CR LF read from a pipe become 13. After Esc it chooses CSI, SS3, Alt+key or a
// plain Esc.
Decoded decode_key(const uint8_t* p, size_t n, bool at_end, bool from_tty, KeyCodes* out, size_t* used) {
  *out = KeyCodes{};
  if (n == 0) return Decoded::NeedMore;
  uint8_t b = p[0];
  *used = 1;
  if (b == 0x7F) {
    out->first = 8;
    return Decoded::Key;
  }
  if (!from_tty && (b == '\n' || b == '\r')) {
    // A CR at the end of the held bytes waits for one more byte, so "\r\n" arriving split across
    // reads is one Enter, not two.
    if (b == '\r') {
      if (n >= 2 && p[1] == '\n') *used = 2;
      else if (n < 2 && !at_end) return Decoded::NeedMore;
    }
    out->first = 13;
    return Decoded::Key;
  }
  if (b != 0x1B) {
    out->first = b;
    return Decoded::Key;
  }
  if (n == 1) {
    if (!at_end) return Decoded::NeedMore;
    out->first = 27;
    return Decoded::Key;
  }
  uint8_t c = p[1];
  if (c == '[') return decode_csi(p, n, at_end, out, used);
  // ESC O followed by nothing is Alt+O; followed by a byte that letter_key does not know, all
  // three bytes are dropped.
  if (c == 'O') {
    if (n == 2) {
      if (!at_end) return Decoded::NeedMore;
      *used = 2;
      *out = ext(0, alt_scan_code('O'));
      return Decoded::Key;
    }
    *used = 3;
    return letter_key(p[2], out) ? Decoded::Key : Decoded::Dropped;
  }
  int scan = alt_scan_code(c);
  if (scan >= 0) {
    *used = 2;
    *out = ext(0, scan);
    return Decoded::Key;
  }
  // *used stays 1, so the byte after the Esc is decoded on its own next time.
  out->first = 27;  // Esc followed by something that is no key sequence: Esc, then that byte
  return Decoded::Key;
}

namespace {

// Bytes read from fd are held in buf from head on. A decoded key waits in `ready` with its bytes
// still unconsumed until take(), so peeking loses nothing and a line read can still see them;
// `second` holds the code that key_read has yet to hand out.
struct KeySource {
  int fd = 0;
  int tty = -1;  // unknown until first use
  bool eof = false;
  bool discarding = false;
  std::string buf;
  size_t head = 0;
  int second = -1;       // the second code of a pair already handed out
  bool have_ready = false;
  KeyCodes ready;        // decoded, its bytes still at the head of buf
  size_t ready_used = 0;

  bool is_tty() {
    if (tty < 0) tty = isatty(fd) ? 1 : 0;
    return tty == 1;
  }
  size_t avail() const { return buf.size() - head; }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(buf.data()) + head; }
  // The buffer is reset once it is empty, and its front is erased only after head passes 64 KiB
  // and more than half of buf, so removing each key costs no copy.
  void consume(size_t n) {
    head += n;
    if (head == buf.size()) {
      buf.clear();
      head = 0;
    } else if (head > 65536 && head > buf.size() / 2) {
      buf.erase(0, head);
      head = 0;
    }
  }

  // 1: bytes arrived, 0: end of input, -1: nothing within the timeout (-1 ms: wait for ever).
  int fill(int timeout_ms) {
    if (eof) return 0;
    for (;;) {
      pollfd pfd{fd, POLLIN, 0};
      // An interrupted timed wait reports a time-out, an interrupted endless wait retries, and a
      // failed poll counts as end of input.
      int r = poll(&pfd, 1, timeout_ms);
      if (r < 0 && errno == EINTR) {
        if (timeout_ms < 0) continue;
        return -1;
      }
      if (r < 0) {
        eof = true;
        return 0;
      }
      if (r == 0) return -1;
      char tmp[4096];
      ssize_t got = read(fd, tmp, sizeof tmp);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (timeout_ms < 0) continue;
        return -1;
      }
      if (got <= 0) {
        eof = true;  // end of file, closed or hung up: Esc is waiting from now on
        return 0;
      }
      buf.append(tmp, static_cast<size_t>(got));
      return 1;
    }
  }

  // Decodes the key at the head into `ready`; false when more bytes are needed.
  bool decode(bool at_end) {
    // Loops until a key is ready, consuming dropped sequences, late reports and discarded prefixes
    // on the way.
    while (!have_ready) {
      if (discarding) {
        // Skips to the first byte in 0x40..0x7E, the end of the over-long sequence; when none has
        // arrived yet, everything held goes and discarding continues with the next fill.
        size_t i = 0;
        while (i < avail() && !(data()[i] >= 0x40 && data()[i] <= 0x7E)) ++i;
        if (i < avail()) {
          discarding = false;
          consume(i + 1);
        } else {
          consume(avail());
          return false;
        }
      }
      if (avail() == 0) return false;
      size_t used = 0;
      KeyCodes k;
      Decoded d = decode_key(data(), avail(), at_end || eof, is_tty(), &k, &used);
      switch (d) {
        case Decoded::Key:
          ready = k;
          ready_used = used;
          have_ready = true;
          break;
        case Decoded::Dropped:
        case Decoded::Report:  // a late cursor report is absorbed, never a key
          consume(used);
          break;
        case Decoded::Discard:
          consume(used);
          discarding = true;
          break;
        case Decoded::NeedMore:
          return false;
      }
    }
    return true;
  }

  // Waits for the next key (or only peeks when blocking is false).
  bool next(bool blocking) {
    if (have_ready) return true;
    // A non-blocking call polls once with zero wait, and only when nothing is held.
    if (!blocking && !eof && avail() == 0) fill(0);
    for (;;) {
      if (decode(false)) return true;
      if (eof) {
        if (decode(true)) return true;
        // With ready_used 0, take() consumes nothing, so every later read returns Esc again.
        ready = KeyCodes{27, -1};  // end of input: Esc, on every read
        ready_used = 0;
        have_ready = true;
        return true;
      }
      if (avail() > 0) {
        // An incomplete sequence: a byte must follow within the Esc time-out.
        if (fill(kEscTimeoutMs) < 0 && decode(true)) return true;
        continue;
      }
      if (!blocking) return false;
      bool tty_here = is_tty();
      // Terminal signals are turned off only for the blocking wait and turned back on after it.
      if (tty_here) tty_read_signals(fd, false);  // Ctrl+C and Ctrl+Z arrive as keys
      fill(-1);
      if (tty_here) tty_read_signals(fd, true);
    }
  }

  KeyCodes take() {
    have_ready = false;
    consume(ready_used);
    return ready;
  }

  // Puts a terminal into key mode before every key read, since a line read switches it to line
  // mode.
  void prepare() {
    if (is_tty()) tty_key_mode(fd);
  }
};

KeySource g_keys;

}  // namespace

bool key_source_is_tty() { return g_keys.is_tty(); }

bool key_waiting() {
  if (g_keys.second >= 0) return true;
  g_keys.prepare();
  return g_keys.next(false);
}

KeyCodes key_read_pair() {
  g_keys.prepare();
  if (g_keys.second >= 0) {
    // The caller took a prefix earlier through key_read: finish that key first.
    KeyCodes k{g_keys.second, -1};
    g_keys.second = -1;
    return k;
  }
  g_keys.next(true);
  return g_keys.take();
}

// For example, an arrow key read as (224, 72) gives 224 now and 72 on the next call, which reads
// no input.
int key_read() {
  if (g_keys.second >= 0) {
    int c = g_keys.second;
    g_keys.second = -1;
    return c;
  }
  KeyCodes k = key_read_pair();
  g_keys.second = k.second;
  return k.first;
}

int key_read_marked(bool* prefix) {
  bool pending = g_keys.second >= 0;
  int c = key_read();
  *prefix = !pending && g_keys.second >= 0;
  return c;
}

void key_flush() {
  // Besides the bytes, all decoder state goes with them, so no half-read key survives.
  if (!g_keys.is_tty()) return;  // piped keys are a prepared answer sequence
  tty_discard_input(g_keys.fd);
  g_keys.buf.clear();
  g_keys.head = 0;
  g_keys.have_ready = false;
  g_keys.second = -1;
  g_keys.discarding = false;
}

bool key_typed_at_terminal() {
  if (!g_keys.is_tty() || g_keys.eof) return false;
  // The end flag is checked again because key_waiting reports the end of input as a waiting Esc.
  return key_waiting() && !g_keys.eof;
}

bool key_read_line_max(std::string& out, size_t max_chars) {
  out.clear();
  // A ready key's bytes were never consumed, so the line read gets them back from buf.
  g_keys.have_ready = false;
  g_keys.second = -1;
  if (g_keys.is_tty()) tty_line_mode(g_keys.fd);
  size_t scanned = 0, kept = 0;
  for (;;) {
    const uint8_t* d = g_keys.data();
    size_t n = g_keys.avail();
    for (; scanned < n; ++scanned) {
      // kept counts bytes other than CR; once it reaches max_chars, the line stops before the
      // current byte unless that byte is '\n'. With max_chars 3, "abcd\n" gives "abc" and leaves
      // "d\n", while "abc\n" gives all four bytes.
      if (d[scanned] == '\n' || kept == max_chars) {
        size_t take = scanned + (d[scanned] == '\n' ? 1 : 0);
        out.assign(reinterpret_cast<const char*>(d), take);
        g_keys.consume(take);
        return true;
      }
      if (d[scanned] != '\r') ++kept;
    }
    // At end of input the held bytes form a last line without '\n'.
    if (g_keys.fill(-1) == 0) {
      out.assign(reinterpret_cast<const char*>(g_keys.data()), g_keys.avail());
      g_keys.consume(g_keys.avail());
      return !out.empty();
    }
  }
}

bool key_read_line(std::string& out) { return key_read_line_max(out, SIZE_MAX); }

bool key_end_met() { return g_keys.eof && g_keys.avail() == 0; }

int64_t key_source_tell() {
  off_t at = lseek(g_keys.fd, 0, SEEK_CUR);
  if (at < 0) return -1;
  // For example, with fd at 100 and 30 bytes held but not yet read, the script's position is 70.
  return static_cast<int64_t>(at) - static_cast<int64_t>(g_keys.avail());
}

bool key_source_seek(int64_t offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  // From the current position, the held bytes were read from fd 0 but not by the script.
  if (origin == 1) offset -= static_cast<int64_t>(g_keys.avail());
  if (lseek(g_keys.fd, static_cast<off_t>(offset), whence) < 0) return false;
  g_keys.buf.clear();
  g_keys.head = 0;
  g_keys.have_ready = false;
  g_keys.second = -1;
  g_keys.discarding = false;
  // A fresh start after a seek: held bytes and the end flag are dropped, so reading can go on past
  // an earlier end.
  g_keys.eof = false;
  return true;
}

// Searches the held bytes from head for a report and erases only its bytes; the ready key is
// cleared because the erase can shift the bytes under it, and it is decoded again from buf.
bool key_take_cursor_report(int timeout_ms, int* row, int* col) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Look for ESC [ row ; col R among whatever arrived; keys around it stay.
    const std::string& b = g_keys.buf;
    for (size_t i = g_keys.head; i + 1 < b.size(); ++i) {
      if (b[i] != 0x1B || b[i + 1] != '[') continue;
      size_t j = i + 2;
      int v[2] = {0, 0}, k = 0;
      while (j < b.size() && j - i < kMaxSequence) {
        char c = b[j];
        if (c >= '0' && c <= '9') {
          if (v[k] < 10000) v[k] = v[k] * 10 + (c - '0');
        } else if (c == ';' && k == 0) {
          k = 1;
        } else {
          break;
        }
        ++j;
      }
      if (j < b.size() && b[j] == 'R' && k == 1) {
        *row = v[0];
        *col = v[1];
        g_keys.buf.erase(i, j + 1 - i);
        g_keys.have_ready = false;
        return true;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || g_keys.eof) return false;
    // Waits for more bytes only until the deadline, and stops early at end of input.
    if (g_keys.fill(static_cast<int>(left.count())) <= 0 && g_keys.eof) return false;
  }
}

// Replaces all state, so nothing held from fd 0 carries over.
void key_test_source(int fd) {
  g_keys = KeySource{};
  g_keys.fd = fd;
}

void key_test_reset() { g_keys = KeySource{}; }

}  // namespace zplat
