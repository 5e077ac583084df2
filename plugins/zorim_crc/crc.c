/* zorim_crc: `file_crc path`, the CRC-32 of a regular file as 8 upper-case hex digits. */
#include "interp/zorim_plugin.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimCommonRoutines api;
ZORIM_PLUGIN_DEFINE_EXPORT(api)

/* Eight tables: eight bytes per step ("slicing by 8") keep 100 MB well under a second. */
static uint32_t crc_table[8][256];

static void build_table(void) {
  uint32_t i, k, c;
  for (i = 0; i < 256; ++i) {
    c = i;
    for (k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[0][i] = c;
  }
  for (i = 0; i < 256; ++i) {
    for (k = 1; k < 8; ++k) crc_table[k][i] = (crc_table[k - 1][i] >> 8) ^ crc_table[0][crc_table[k - 1][i] & 0xFFu];
  }
}

static uint32_t crc_update(uint32_t crc, const unsigned char* p, size_t n) {
  while (n >= 8) {
    const uint32_t lo = crc ^ ((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
    crc = crc_table[7][lo & 0xFFu] ^ crc_table[6][(lo >> 8) & 0xFFu] ^ crc_table[5][(lo >> 16) & 0xFFu] ^
          crc_table[4][lo >> 24] ^ crc_table[3][p[4]] ^ crc_table[2][p[5]] ^ crc_table[1][p[6]] ^ crc_table[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) crc = crc_table[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
  return crc;
}

static int32_t cannot_read(zorimInterpreter* interp, const char* path) {
  return zorim_plugin_fail(&api, interp, "file_crc: Can't read file", path);
}

/* \r, \n and \t become control characters, any other backslash keeps the character after it;
   a backslash left over (written doubled) separates folders like '/'. */
static void unescape_path(const char* in, char* out, size_t size) {
  size_t n = 0;
  for (; *in && n + 1 < size; ++in) {
    char c = *in;
    if (c == '\\' && in[1]) {
      ++in;
      c = *in == 'r' ? '\r' : *in == 'n' ? '\n' : *in == 't' ? '\t' : *in;
    }
    out[n++] = c == '\\' ? '/' : c;
  }
  out[n] = 0;
}

ZORIM_EXPORT int32_t zorim_file_crc(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  char path[4097];
  static unsigned char block[65536];
  struct stat st;
  uint32_t crc = 0xFFFFFFFFu;
  ssize_t got;
  int fd;
  char text[16];
  (void)privdata;
  if (argc < 2) return zorim_plugin_fail(&api, interp, "file_crc: wrong number of arguments", NULL);
  if (strlen(argv[1]) >= sizeof path) return cannot_read(interp, argv[1]);
  unescape_path(argv[1], path, sizeof path);
  /* Non-blocking open: a FIFO must not wait for a writer before it is turned away. */
  fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannot_read(interp, argv[1]);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return cannot_read(interp, argv[1]);
  }
  while ((got = read(fd, block, sizeof block)) > 0) crc = crc_update(crc, block, (size_t)got);
  close(fd);
  if (got < 0) return cannot_read(interp, argv[1]);
  snprintf(text, sizeof text, "%08X", (unsigned)(crc ^ 0xFFFFFFFFu));
  api.set_result(interp, text, 0);
  return ZORIM_OK;
}

static char* commands[] = {"file_crc"};
static char* functions[] = {"zorim_file_crc"};

ZORIM_EXPORT void _lib_init(void) { build_table(); }
ZORIM_EXPORT void _lib_cleanup(int reserved) { (void)reserved; }
ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 100, "2026/Dec/14", "CRC-32 of files: file_crc path")
