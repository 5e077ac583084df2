// Percent coding of form text: `urlencode` and `urldecode`.
#include "commands/system/urlcode.h"

#include "interp/command_kit.h"
#include "support/hexcodec.h"

#include <cstring>

namespace zorim {

// Every byte becomes at most three characters, hence the reserve. Example: "a b/" gives "a+b%2F",
// since '/' is 0x2F and its two nibbles 2 and 15 index kDigits.
std::string url_encode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               (c != 0 && std::strchr("$-_.!*'(),", c))) {
      // The c != 0 test is needed because strchr also matches a 0 byte against the set's
      // terminator; without it a 0 byte would be copied raw instead of becoming "%00".
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

std::string url_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    int high = 0, low = 0;
    // low is read only when high is a valid digit. A '%' followed by fewer than two characters or
    // by a non-hex digit is kept literally, so "%4" and "%zz" pass through unchanged.
    if (c == '%' && i + 2 < text.size() && (high = hex_digit_value(text[i + 1])) >= 0 &&
        (low = hex_digit_value(text[i + 2])) >= 0) {
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+') {
      c = ' ';
    }
    // A 0 byte, whether raw or decoded, ends the output and the rest is dropped. Example: "a%00b"
    // gives "a".
    if (c == '\0') break;
    out += c;
  }
  return out;
}

}  // namespace zorim

namespace {

using zorim::Words;

// urlencode text
int32_t zorimCommandUrlEncode(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The only accepted form is the command word plus one text word.
  if (!w.exactly(2)) return w.wrong_count();
  zorim::set_result_copy(interp, std::string_view(zorim::url_encode(w[1])));
  return ZORIM_OK;
}

// urldecode text
int32_t zorimCommandUrlDecode(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  zorim::set_result_copy(interp, std::string_view(zorim::url_decode(w[1])));
  return ZORIM_OK;
}

// These are the commands register_url_coding_commands adds to the batch.
constexpr zorim::CommandEntry kUrlCodingCommands[] = {
    {"urlencode", zorimCommandUrlEncode},
    {"urldecode", zorimCommandUrlDecode},
};

}  // namespace

namespace zorim {

void register_url_coding_commands(CommandBatch& batch) { batch.add(kUrlCodingCommands); }

}  // namespace zorim
