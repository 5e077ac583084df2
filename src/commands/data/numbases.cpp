// Number bases, conversions and casts: prefixed words to decimal and back, bytes as hex, digit
// grouping, IPv4 texts, characters, bit reversal, packed decimal and the C-type casts.
#include "commands/data/numbases.h"

#include "interp/command_kit.h"
#include "interp/messages.h"
#include "support/heapstr.h"
#include "support/hexcodec.h"
#include "support/numchars.h"
#include "support/numtext.h"
#include "support/strsearch.h"
#include "support/textscan.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;
namespace nc = zorim::numchars;

// Printf pattern taking the command name; convbase and baseconv report it when their base word
// reads outside 2 to 16.
constexpr const char* kBaseRange = "%s: Base 2 to 16 only\r\n";   // cmd
// Printf pattern taking the command name and the offending word; comma uses it when group_digits
// refuses the number, and chr uses it when the code goes above 255.
constexpr const char* kOverflowIn = "%s: Overflow in '%s'\r\n";   // cmd, word

// Deleter for OwnedText: it releases with std::free, so only texts from the malloc family of
// allocators may be held by OwnedText.
struct HeapText {
  void operator()(char* p) const { std::free(p); }
};
using OwnedText = std::unique_ptr<char, HeapText>;

// Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF gives -1, and 0x100000005 gives 5.
int64_t sign_extend32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// OR-ing 0x20 folds an ASCII capital to lower case, so "0X" and "&H" match too; word[1] is read
// only when word[0] matched, so a one-character word is never read past its terminator.
bool prefixed(const char* word, char lead, char kind) {
  return word[0] == lead && (word[1] | 0x20) == kind;
}

// The 32-bit prefix reading of inttohex, inttooct and inttobin: hex digits are a 32-bit pattern,
// so eight digits with the top bit set read as negative.
int64_t read_prefixed32(const char* word) {
  // Digits are gathered until the first non-hex character; with more than eight digits the high
  // ones shift out of the 32-bit pattern. "0xFFFFFFFF" yields -1 and "0x80000000" yields
  // -2147483648.
  if (prefixed(word, '0', 'x') || prefixed(word, '&', 'h')) {
    uint32_t pattern = 0;
    for (const char* p = word + 2; nc::hex_value(*p) >= 0; ++p)
      pattern = pattern << 4 | static_cast<uint32_t>(nc::hex_value(*p));
    return static_cast<int32_t>(pattern);
  }
  // The whole word, prefix included, goes to bin_to_int64, and only its low 32 bits are kept as a
  // signed value.
  if (prefixed(word, '0', 'b') || prefixed(word, '&', 'b')) return sign_extend32(bin_to_int64(word));
  // Only a lower-case 'o' marks octal here, unlike the other prefixes.
  if (word[0] == '0' && word[1] == 'o') return sign_extend32(oct_to_int64(word));
  return dec_to_int64(word, nullptr);
}

// Any word starting with '&' counts, as does "0x", "0b" or "0o" in either case; cast uses it to
// tell an integer text from a real.
bool has_base_prefix(const char* word) {
  if (word[0] == '&') return true;
  return word[0] == '0' && ((word[1] | 0x20) == 'x' || (word[1] | 0x20) == 'b' || (word[1] | 0x20) == 'o');
}

// The 64-bit prefix reading of `bit` and the casts; an "&" other than "&h"/"&b" is refused.
bool read_prefixed64(Words& w, int32_t i, int64_t& out) {
  const char* word = w[i];
  // The "&h" and "&b" forms pass the whole word to the converter, while the "0" forms below pass
  // the digits after the prefix. A refusal records its message through w.fail and returns false,
  // and callers then return w.failed().
  if (word[0] == '&') {
    if ((word[1] | 0x20) == 'h') out = hex_to_int64(word);
    else if ((word[1] | 0x20) == 'b') out = bin_to_int64(word);
    else return w.fail(zorim::msg::kUnknownType, w.name(), word), false;
    return true;
  }
  // A leading '0' followed by anything other than x, b or o, such as "012", falls through to
  // dec_to_int64.
  if (word[0] == '0') {
    const char kind = static_cast<char>(word[1] | 0x20);
    if (kind == 'x') out = hex_to_int64(word + 2);
    else if (kind == 'b') out = bin_to_int64(word + 2);
    else if (kind == 'o') out = oct_to_int64(word + 2);
    else out = dec_to_int64(word, nullptr);
    return true;
  }
  out = dec_to_int64(word, nullptr);
  return true;
}

void set_result_unsigned(zorimInterpreter* interp, uint64_t value) {
  // 24 bytes hold the 20 digits of UINT64_MAX plus the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  set_result_copy(interp, text);
}

// Takes ownership, copies the text into the result, and frees it when the parameter goes out of
// scope.
void set_result_owned(zorimInterpreter* interp, OwnedText text) { set_result_copy(interp, text.get()); }

bool valid_base(int32_t base) { return base >= 2 && base <= 16; }

}  // namespace

namespace {

// inttohex n ?-noprefix? ?-full?
int32_t zorimCommandIntToHex(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The options may stand anywhere from word 1 on; the value is always read from word 1.
  const bool full = w.find("-full", Case::Any, 1) != 0;
  const bool bare = w.find("-noprefix", Case::Any, 1) != 0;
  // The 32-bit reading is widened to 64 bits, so a negative value prints with 16 digits:
  // "0xFFFFFFFF" becomes 0xffffffffffffffff. Decimal words are not cut to 32 bits.
  const auto value = static_cast<uint64_t>(read_prefixed32(w[1]));
  // "0x" plus 16 digits plus the terminator need 19 of the 24 bytes.
  char text[24];
  // -full pads to 16 digits, so 255 gives 0x00000000000000ff, or 00000000000000ff with -noprefix.
  if (full) std::snprintf(text, sizeof text, bare ? "%016" PRIx64 : "0x%016" PRIx64, value);
  else std::snprintf(text, sizeof text, bare ? "%" PRIx64 : "0x%" PRIx64, value);
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// inttooct n
int32_t zorimCommandIntToOct(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  OwnedText text(int64_to_oct(read_prefixed32(w[1]), 1));
  if (!text) return ZORIM_ERROR;
  // The result ends before the first line feed the converter leaves in its text.
  if (char* line_feed = std::strchr(text.get(), '\n')) *line_feed = 0;
  set_result_owned(interp, std::move(text));
  return ZORIM_OK;
}

// inttobin n ?-full? ?-noprefix?
int32_t zorimCommandIntToBin(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The options are searched from word 2, so the value in word 1 is never taken for an option.
  const bool full = w.find("-full", Case::Any, 2) != 0;
  const bool bare = w.find("-noprefix", Case::Any, 2) != 0;
  // Room for 64 binary digits and the terminator.
  char bits[65];
  int64_to_bin(read_prefixed32(w[1]), bits, 64);
  const char* digits = bits;
  // Leading zeros are dropped, but the last digit always stays, so zero gives "0b0" rather than a
  // bare prefix.
  if (!full) {
    while (digits[0] == '0' && digits[1]) ++digits;
  }
  set_result_copy(interp, std::string(bare ? "" : "0b") + digits);
  return ZORIM_OK;
}

// bintoint bits
int32_t zorimCommandBinToInt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // The result is printed as unsigned, so a 64-digit pattern with its top bit set reads as a large
  // positive number.
  set_result_unsigned(interp, static_cast<uint64_t>(bin_to_int64(w[1])));
  return ZORIM_OK;
}

// octtoint digits
int32_t zorimCommandOctToInt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_int(interp, oct_to_int64(w[1]));
  return ZORIM_OK;
}

// hextoint hex
int32_t zorimCommandHexToInt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const int64_t value = hex_to_int64(w[1]);
  // A negative reading is answered as 0.
  set_result_int(interp, value < 0 ? 0 : value);
  return ZORIM_OK;
}

// convbase text base
int32_t zorimCommandConvBase(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  // The base is checked before any conversion, so a bad base reports an error even when the text
  // is valid.
  const int32_t base = dec_to_int32_mod(w[2], nullptr);
  if (!valid_base(base)) return w.fail(kBaseRange, w.name());
  set_result_int(interp, base_text_to_int64(w[1], static_cast<short>(base)));
  return ZORIM_OK;
}

// baseconv n base ?-ucase?
int32_t zorimCommandBaseConv(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int32_t base = dec_to_int32_mod(w[2], nullptr);
  if (!valid_base(base)) return w.fail(kBaseRange, w.name());
  // The decimal value is taken as its unsigned 64-bit pattern, so negative numbers convert as that
  // pattern.
  OwnedText text(int64_to_base_text(static_cast<uint64_t>(dec_to_int64(w[1], nullptr)), static_cast<short>(base), 0));
  if (!text) return ZORIM_ERROR;
  // Unless the exact word "-ucase" appears from word 3 on, the digits are folded to lower case.
  if (!w.find("-ucase", Case::Exact, 3)) {
    for (char* p = text.get(); *p; ++p) *p = static_cast<char>(zorim::text::fold_lower(static_cast<unsigned char>(*p)));
  }
  set_result_owned(interp, std::move(text));
  return ZORIM_OK;
}

// tohex text ?len?
int32_t zorimCommandToHex(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const size_t length = std::strlen(w[1]);
  size_t count = length;
  if (w.has(2)) {
    const int32_t wanted = dec_to_int32_mod(w[2], nullptr);
    // The count never exceeds the text's length, and a negative count gives an empty result; for
    // "tohex abc 2" only 'a' and 'b' are encoded.
    count = wanted < 0 ? 0 : std::min(length, static_cast<size_t>(wanted));
  }
  std::string hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) hex += byte_to_hex(static_cast<unsigned char>(w[1][i]));
  set_result_copy(interp, hex);
  return ZORIM_OK;
}

// fromhex hex
int32_t zorimCommandFromHex(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const char* hex = w[1];
  // A "0x" or "0X" prefix is dropped before the digits are counted.
  if (hex[0] == '0' && (hex[1] | 0x20) == 'x') hex += 2;
  const size_t length = std::strlen(hex);
  // Fewer than two digits cannot make a byte: the result is empty and the code is an error.
  if (length < 2) {
    set_result_copy(interp, "");
    return ZORIM_ERROR;
  }
  // length/2 bytes plus a zero terminator, so an odd trailing digit is ignored. The result is
  // copied as a C string, so it ends at the first decoded zero byte.
  std::vector<char> bytes(length / 2 + 1, 0);
  hex_to_bytes(hex, bytes.data(), static_cast<int>(length / 2));
  set_result_copy(interp, bytes.data());
  return ZORIM_OK;
}

// comma number ?sep? ?-round n?
int32_t zorimCommandComma(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  char separator = ',';
  // A third word is the separator (its first character) unless that word is -round.
  if (w.has(2) && !w.is(2, "-round")) separator = w[2][0];
  int32_t decimals = 2;
  // "-round n" is looked for anywhere from word 2 and needs a following word; the first one found
  // wins, a negative n counts as 0, and the default is 2 decimals.
  for (int32_t i = 2; i + 1 < argc; ++i) {
    if (w.is(i, "-round")) {
      decimals = std::max(dec_to_int32_mod(w[i + 1], nullptr), 0);
      break;
    }
  }
  char buffer[256];
  // The grouped text must fit the 256-byte buffer; a refusal from group_digits is reported as an
  // overflow in the number.
  if (!group_digits(w[1], buffer, decimals, separator, 3, 0)) return w.fail(kOverflowIn, w.name(), w[1]);
  set_result_copy(interp, buffer);
  return ZORIM_OK;
}

// ip_to_long a.b.c.d
int32_t zorimCommandIpToLong(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The address value is printed as unsigned.
  set_result_unsigned(interp, string_to_ip(w[1]));
  return ZORIM_OK;
}

// long_to_ip n
int32_t zorimCommandLongToIp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  char text[16];
  set_result_copy(interp, ip_to_string(text, static_cast<uint32_t>(dec_to_int32_mod(w[1], nullptr))));
  return ZORIM_OK;
}

// chr n ?offset?
int32_t zorimCommandChr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* word = w[1];
  int64_t code;
  // Each prefix picks its converter, which receives the whole word; any other word reads as
  // decimal.
  if (prefixed(word, '0', 'x') || prefixed(word, '&', 'h')) code = hex_to_int32(word);
  else if (prefixed(word, '0', 'b') || prefixed(word, '&', 'b')) code = bin_to_int64(word);
  else if (word[0] == '0' && word[1] == 'o') code = oct_to_int64(word);
  else code = dec_to_int32_mod(word, nullptr);
  // The offset is cut to its low 8 bits before it is added, so "chr 250 10" gives 260 and is
  // refused below.
  if (w.has(2)) code += static_cast<uint8_t>(dec_to_int32_mod(w[2], nullptr));
  if (code > 255) return w.fail(kOverflowIn, w.name(), word);
  // A code of 0 yields an empty result, since the text starts with its terminator.
  const char text[2] = {static_cast<char>(static_cast<uint8_t>(code)), 0};
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// asc text
int32_t zorimCommandAsc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const char* text = w[1];
  // A leading backslash is skipped, so "\A" gives the code of 'A'. An empty word, or a lone
  // backslash, gives 0.
  if (text[0] == '\\') ++text;
  set_result_int(interp, static_cast<unsigned char>(text[0]));
  return ZORIM_OK;
}

// bit invert value ?-8|-16|-32|-64?
int32_t zorimCommandBit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // "invert" is the only subcommand; any other word returns an error without setting a message.
  if (!w.is(1, "invert")) return ZORIM_ERROR;
  int64_t value;
  if (!read_prefixed64(w, 2, value)) return w.failed();
  int bits = 64;
  for (int32_t i = 3; i < argc; ++i) {
    const int option = w.which(i, {"-8", "-16", "-32", "-64"});
    // The option indexes 0 to 3 become 8 << 0 = 8, then 16, 32 and 64; the last width option given
    // wins.
    if (option >= 0) bits = 8 << option;
  }
  const auto v = static_cast<uint64_t>(value);
  // The 64-bit reversal is the default. The narrower widths reverse only the low bits of the
  // value, so "bit invert 1 -8" gives 128.
  uint64_t reversed = reverse_bits64(v);
  if (bits == 8) reversed = reverse_bits8(static_cast<uint8_t>(v));
  else if (bits == 16) reversed = reverse_bits16(static_cast<uint16_t>(v));
  else if (bits == 32) reversed = reverse_bits32(static_cast<uint32_t>(v));
  set_result_unsigned(interp, reversed);
  return ZORIM_OK;
}

// cvn packed
// mkn number
int32_t zorimCommandMkn(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // cvn and mkn share this handler, and the command name chooses between packing and unpacking; a
  // null text gives an empty result.
  const bool pack = stricmp_ascii(w.name(), "mkn") == 0;
  OwnedText text(pack ? pack_decimal(w[1], 0) : unpack_decimal(w[1], 0));
  set_result_copy(interp, text ? text.get() : "");
  return ZORIM_OK;
}

// double float short signed unsigned char int long uchar uint ulong ushort wide value
int32_t zorimCommandCast(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* type = w.name();
  // Command names are compared with the type names without regard to case.
  auto is = [type](const char* name) { return stricmp_ascii(type, name) == 0; };
  if (is("float") || is("double")) {
    double real;
    // A word with a dot and no base prefix is read as a real; any other word is read as an
    // integer, so "0x10" gives 16.000000000000000.
    if (!has_base_prefix(w[1]) && std::strchr(w[1], '.')) {
      real = text_to_real(w[1], nullptr);
    } else {
      int64_t value;
      if (!read_prefixed64(w, 1, value)) return w.failed();
      real = static_cast<double>(value);
    }
    // %.15f writes every integer digit of a large double (up to 309) plus 15 decimals, so the
    // buffer has room for any finite value.
    char text[400];
    std::snprintf(text, sizeof text, "%.15f", real);
    set_result_copy(interp, text);
    return ZORIM_OK;
  }
  int64_t value;
  if (!read_prefixed64(w, 1, value)) return w.failed();
  // Each type narrows by conversion: char 200 gives -56, uchar 300 gives 44, ulong -1 gives
  // 4294967295. uint and unsigned print the full 64-bit pattern as unsigned.
  if (is("char")) set_result_int(interp, static_cast<int8_t>(value));
  else if (is("uchar")) set_result_int(interp, static_cast<uint8_t>(value));
  else if (is("short")) set_result_int(interp, static_cast<int16_t>(value));
  else if (is("ushort")) set_result_int(interp, static_cast<uint16_t>(value));
  else if (is("long")) set_result_int(interp, static_cast<int32_t>(value));
  else if (is("ulong")) set_result_int(interp, static_cast<uint32_t>(value));
  else if (is("uint") || is("unsigned")) set_result_unsigned(interp, static_cast<uint64_t>(value));
  else set_result_int(interp, value);  // int, wide, signed
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

// Several names share one handler, which branches on the name it was called by: cvn and mkn, and
// every cast type.
const CommandEntry kNumberBaseCommands[] = {
    {"inttohex", zorimCommandIntToHex},
    {"inttooct", zorimCommandIntToOct},
    {"inttobin", zorimCommandIntToBin},
    {"bintoint", zorimCommandBinToInt},
    {"octtoint", zorimCommandOctToInt},
    {"hextoint", zorimCommandHexToInt},
    {"convbase", zorimCommandConvBase},
    {"baseconv", zorimCommandBaseConv},
    {"tohex", zorimCommandToHex},
    {"fromhex", zorimCommandFromHex},
    {"comma", zorimCommandComma},
    {"ip_to_long", zorimCommandIpToLong},
    {"long_to_ip", zorimCommandLongToIp},
    {"chr", zorimCommandChr},
    {"asc", zorimCommandAsc},
    {"bit", zorimCommandBit},
    {"cvn", zorimCommandMkn},
    {"mkn", zorimCommandMkn},
    {"double", zorimCommandCast},
    {"float", zorimCommandCast},
    {"short", zorimCommandCast},
    {"signed", zorimCommandCast},
    {"unsigned", zorimCommandCast},
    {"char", zorimCommandCast},
    {"int", zorimCommandCast},
    {"long", zorimCommandCast},
    {"uchar", zorimCommandCast},
    {"uint", zorimCommandCast},
    {"ulong", zorimCommandCast},
    {"ushort", zorimCommandCast},
    {"wide", zorimCommandCast},
};

}  // namespace

void register_number_base_commands(CommandBatch& batch) { batch.add(kNumberBaseCommands); }

}  // namespace zorim
