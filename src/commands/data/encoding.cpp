// Encoding commands: MD5 digests, Base64, byte-level work on binary values (`binary`), the keyed
// scrambler pair and UTF-16 conversions. The algorithms are the support library's; this file
// decides what bytes they are fed and where the results go.
#include "commands/data/encoding.h"

#include "commands/data/string_ensemble.h"
#include "interp/addresses.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "platform/regular_file.h"
#include "support/base64.h"
#include "support/console.h"
#include "support/files.h"
#include "support/hexcodec.h"
#include "support/md5.h"
#include "support/numtext.h"
#include "support/scrambler.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::StoreResult;
using zorim::Words;
using zorim::set_result_copy;

// Each format's trailing comment lists the arguments it takes, in order. kRequiresSimple takes the
// command, subcommand, a long and a type name; simple_variable passes 1 with "const" for
// constants.
constexpr const char* kUnexpectedError = "%s: Unexpected error\r\n";                  // cmd
constexpr const char* kSubCantCreate = "%s %s: Can't create new variable '%s'\r\n";    // cmd, sub, name
constexpr const char* kSubException = "Exception in %s %s %s\r\n";                     // cmd, sub, word
constexpr const char* kSubInvalidVariable = "%s %s: Invalid variable '%s'\r\n";         // cmd, sub, name
constexpr const char* kRequiresSimple = "%s %s: Requires a simple variable, Found %li (%s)\r\n";
// Largest byte count accepted for a value. read_whole_file refuses bigger files, and to_wchar caps
// its input at half of this, less one unit, so doubled bytes plus a terminator still fit.
constexpr int64_t kMaxValueBytes = INT32_MAX - 1;

// Deleter for the buffers the Base64 routines hand back. They are released with std::free.
struct HeapText {
  void operator()(char* p) const { std::free(p); }
};
using OwnedText = std::unique_ptr<char, HeapText>;

// Same arguments (command, subcommand) either way. Only the wording follows older_command_set.
const char* encode_failure() { return zorim::older_command_set() ? "%s %s: Failure to encode\r\n" : "%s %s: Failed to encode\r\n"; }
const char* decode_failure() { return zorim::older_command_set() ? "%s %s: Failure to decode\r\n" : "%s %s: Failed to decode\r\n"; }

// A word used as a file name has its escapes undone in place while the `escape` switch is on.
const char* file_word(char* word) {
  if (zorim::switches().escape) zorimUnescape(word);
  return word;
}

// Base64 of the bytes on one line with CR LF ends; false when encoding fails.
bool base64_of(std::string_view bytes, int line_length, std::string& out) {
  char* encoded = nullptr;
  if (!EncodeString64(bytes.data(), &encoded, static_cast<int>(bytes.size()), line_length, 1)) return false;
  // Ownership is taken before the copy, so the buffer is freed even if the assignment throws.
  OwnedText owned(encoded);
  out = encoded;
  return true;
}

// The decoded bytes (zero bytes kept); false when nothing decodes.
bool decode64(const char* text, std::string& out) {
  char* decoded = nullptr;
  const int n = DecodeString64(text, &decoded);
  // Ownership is taken before the check, so a buffer returned alongside a failure count is still
  // freed.
  OwnedText owned(decoded);
  if (n <= 0 || !decoded) return false;
  // Assigning by count keeps embedded zero bytes. The plain `base64` command truncates them
  // afterwards, and `binary base64` keeps them.
  out.assign(decoded, static_cast<size_t>(n));
  return true;
}

// The bytes a variable's value holds up to its recorded length (or its text length without one).
std::string_view recorded_bytes(zorimVar* var) {
  std::string_view bytes = zorim::value_bytes(var);
  // A recorded size trims the text. For example, value "abcdef" with size 3 gives "abc". A size of
  // zero, a negative size or one beyond the text leaves the whole text.
  if (var->size > 0 && static_cast<size_t>(var->size) < bytes.size()) bytes = bytes.substr(0, static_cast<size_t>(var->size));
  return bytes;
}

// Two lowercase digits per byte, high nibble first. Byte 0xA5 gives "a5", and empty input gives an
// empty string.
std::string hex_of(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Whole UTF-16 little-endian units of the value's bytes and its terminator, up to the first zero
// unit (the end counts as one).
template <typename Visit>
size_t for_each_unit(std::string_view bytes, Visit visit) {
  size_t units = 0;
  // The test admits a final odd byte, which is paired with a zero high byte. So bytes 41 00 42
  // give units 0x41 and 0x42 and a count of 2.
  for (size_t i = 0; i + 1 <= bytes.size(); i += 2) {
    const unsigned low = static_cast<unsigned char>(bytes[i]);
    const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned unit = low | high << 8;
    // A unit the visitor rejects stops the walk without being counted.
    if (unit == 0 || !visit(unit)) break;
    ++units;
  }
  return units;
}

// Reads a regular file whole; false when it is missing, empty, not regular, too large or short.
bool read_whole_file(const char* path, std::string& out) {
  const int64_t size = file_size64(path);
  // Zero or a negative size is refused along with oversized files.
  if (size <= 0 || size > kMaxValueBytes) return false;
  out.clear();
  out.reserve(static_cast<size_t>(size));
  struct Sink {
    std::string* out;
    size_t limit;
  } sink{&out, static_cast<size_t>(size)};
  auto append = [](void* ctx, const unsigned char* bytes, size_t n) {
    auto* s = static_cast<Sink*>(ctx);
    if (s->out->size() + n <= s->limit) s->out->append(reinterpret_cast<const char*>(bytes), n);
    else s->limit = 0;  // the file grew while read: refuse it
  };
  if (!platform_read_regular_file(path, append, &sink)) return false;
  // Both checks are needed: a zero limit means the file grew, and a short total means it shrank.
  return sink.limit != 0 && out.size() == static_cast<size_t>(size);
}

// ---- binary ----

class Binary {
 public:
  // The caller has already checked for at least three words, so the subcommand and first operand
  // exist.
  explicit Binary(Words& w) : w_(w), sub_(w[1]), word_(w[2]) {}

  // Subcommands that need extra words test for them here. A missing word, like an unknown name,
  // ends in exception().
  int32_t run() {
    if (is("tohex")) return to_hex();
    if (is("fromhex") && w_.has(3)) return from_hex();
    if (is("update")) return update();
    if (is("base64")) return base64();
    if (is("length")) return length();
    if (is("set") && w_.has(3)) return set();
    if (is("memcpy") && w_.has(4)) return mem_copy();
    if (is("readfile") && w_.has(3)) return readfile();
    return exception();
  }

 private:
  bool is(const char* name) const { return std::strcmp(sub_, name) == 0; }
  int32_t exception() { return w_.fail(kSubException, "binary", sub_, word_); }
  void result(const char* text) { set_result_copy(w_.interp(), text); }

  // A store's failure under the subcommand's own message.
  int32_t store(const char* name, std::string_view bytes, const char* failure) {
    if (zorim::store_bytes(w_.interp(), name, bytes) == StoreResult::Stored) return ZORIM_OK;
    return w_.fail(failure, "binary", sub_, name);
  }

  // Without "-var" the word's own bytes are converted. With it, the variable needs a value, an
  // auto-typed target and a positive recorded size, so a value never sized by update or set fails
  // to encode.
  int32_t to_hex() {
    if (!w_.is(3, "-var", Case::Any)) {
      result(hex_of(word_).c_str());
      return ZORIM_OK;
    }
    zorimVar* var = zorimGetVar(w_.interp(), word_, -1);
    if (!var) return w_.fail(zorim::msg::kSubVariableNotFound, "binary", sub_, word_);
    if (!var->val || zorim::var_target(var)->type != ZORIM_VAR_AUTO || var->size <= 0)
      return w_.fail(encode_failure(), "binary", sub_);
    result(hex_of(recorded_bytes(var)).c_str());
    return ZORIM_OK;
  }

  int32_t from_hex() {
    const size_t n = std::strlen(word_);
    std::string bytes;
    // Fewer than two characters or an odd count skips conversion. For example, "41ff" stores bytes
    // 0x41 0xFF into the variable named by word 3.
    if (n >= 2 && n % 2 == 0) {
      bytes.reserve(n / 2);
      for (size_t i = 0; i < n; i += 2) bytes += static_cast<char>(parse_hex_pair(word_ + i, nullptr));
      if (zorim::store_bytes(w_.interp(), w_[3], bytes) == StoreResult::Stored) {
        result("1");
        return ZORIM_OK;
      }
    }
    result("0");
    return w_.fail(encode_failure(), "binary", sub_);
  }

  // A size of zero is replaced by the value's current byte length. The result is "1" even when a
  // size was already recorded, and "0" with ZORIM_OK when there is no value or the type is not
  // auto.
  int32_t update() {
    zorimVar* var = zorimGetVar(w_.interp(), word_, -1);
    if (!var) {
      result("0");
      return w_.fail(zorim::msg::kSubVariableNotFound, "binary", sub_, word_);
    }
    zorimVar* target = zorim::var_target(var);
    if (!var->val || target->type != ZORIM_VAR_AUTO) {
      result("0");
      return ZORIM_OK;
    }
    if (var->size == 0) {
      const auto length = static_cast<int32_t>(zorim::value_bytes(var).size());
      // The length is written to the variable and to every parent up its chain, so linked
      // variables agree.
      for (zorimVar* r = var; r; r = r->parent) r->size = length;
    }
    result("1");
    return ZORIM_OK;
  }

  int32_t base64() {
    std::string_view bytes = word_;
    if (w_.is(3, "-var", Case::Any)) {
      zorimVar* var = zorimGetVar(w_.interp(), word_, -1);
      if (!var) return w_.fail(zorim::msg::kSubVariableNotFound, "binary", sub_, word_);
      if (!var->val || zorim::var_target(var)->type != ZORIM_VAR_AUTO)
        return w_.fail(kSubInvalidVariable, "binary", sub_, word_);
      // A variable whose recorded size is not positive supplies no bytes and ends in the empty
      // result below.
      bytes = var->size > 0 ? recorded_bytes(var) : std::string_view();
    }
    bool decode = false;
    const char* target = nullptr;
    // The first "-encode" or "-decode" that has a word after it wins, and that word is the target
    // variable. So decode is only true when a target exists.
    for (int32_t i = 3; i + 1 < w_.count(); ++i) {
      if (w_.is(i, "-encode") || w_.is(i, "-decode")) {
        decode = w_.is(i, "-decode");
        target = w_[i + 1];
        break;
      }
    }
    // Empty input returns an empty result before any target is written.
    if (bytes.empty()) {
      result("");
      return ZORIM_OK;
    }
    if (decode) {
      // Copied so the decoder gets a terminated string; a trimmed view need not end in a zero
      // byte.
      const std::string text(bytes);
      std::string decoded;
      if (decode64(text.c_str(), decoded) && zorim::store_bytes(w_.interp(), target, decoded) == StoreResult::Stored) {
        result("1");
        return ZORIM_OK;
      }
      result("0");
      return w_.fail(decode_failure(), "binary", sub_);
    }
    std::string encoded;
    if (!base64_of(bytes, 0, encoded)) return w_.fail(kUnexpectedError, "binary");
    // Without an "-encode" target, the encoded text becomes the result. With one, the text is
    // stored and the result is "1".
    if (!target) {
      result(encoded.c_str());
      return ZORIM_OK;
    }
    if (zorim::store_bytes(w_.interp(), target, encoded) != StoreResult::Stored) {
      result("0");
      return w_.fail(kSubCantCreate, "binary", sub_, target);
    }
    result("1");
    return ZORIM_OK;
  }

  // The variable W for length, set and memcpy: created empty when missing; it must be a plain
  // value (not a constant, not a link to an element). Null after reporting.
  zorimVar* simple_variable(bool create) {
    zorimVar* var = zorimGetVar(w_.interp(), word_, -1);
    if (!var && create) {
      // A missing variable is created with an empty value, then fetched again to obtain its
      // record.
      if (set_var(w_.interp(), word_, "", -1) != 0 || !(var = zorimGetVar(w_.interp(), word_, -1))) {
        w_.fail(kSubCantCreate, "binary", sub_, word_);
        return nullptr;
      }
    }
    // Without create, a missing variable gives null with no message. length() checks existence
    // before calling.
    if (!var) return nullptr;
    const zorimVar* target = zorim::var_target(var);
    if (var->is_constant || target->is_constant) {
      w_.fail(kRequiresSimple, "binary", sub_, 1L, "const");
      return nullptr;
    }
    // The variable's own type is used unless it is auto, in which case the target's type decides.
    const int32_t type = var->type != ZORIM_VAR_AUTO ? var->type : target->type;
    // Links to array elements (a subscript with a parent) are refused even when auto-typed.
    if (type != ZORIM_VAR_AUTO || (var->subscript && var->parent)) {
      w_.fail(kRequiresSimple, "binary", sub_, static_cast<long>(type), zorimTypeName(type));
      return nullptr;
    }
    return var;
  }

  int32_t length() {
    // A word that names no variable measures itself, so "abc" gives 3.
    if (!zorimGetVar(w_.interp(), word_, -1)) {
      zorim::set_result_int(w_.interp(), static_cast<int64_t>(std::strlen(word_)));
      return ZORIM_OK;
    }
    zorimVar* var = simple_variable(false);
    if (!var) return ZORIM_ERROR;
    if (!var->val) return exception();
    zorim::set_result_int(w_.interp(), var->size > 0 ? var->size : static_cast<int64_t>(zorim::value_bytes(var).size()));
    return ZORIM_OK;
  }

  int32_t set() {
    if (!simple_variable(true)) return ZORIM_ERROR;
    const char* text = w_[3];
    int64_t limit = 0;
    // "-length n" caps the output bytes; zero or a negative n means no cap. The cap is tested
    // before each step, and each step adds at most one byte.
    for (int32_t i = 4; i + 1 < w_.count(); ++i) {
      if (w_.is(i, "-length", Case::Any)) {
        limit = dec_to_int32_mod(w_[i + 1], nullptr);
        break;
      }
    }
    std::string bytes;
    // Escapes: "\\" gives one backslash, "\xHH" gives a byte, and any other escape drops both
    // characters. For example, "a\x41\q" stores "aA".
    for (const char* p = text; *p && (limit <= 0 || static_cast<int64_t>(bytes.size()) < limit);) {
      if (*p != '\\') {
        bytes += *p++;
        continue;
      }
      if (p[1] == '\\') {
        bytes += '\\';
        p += 2;
      } else if ((p[1] | 0x20) == 'x' && p[2] && p[3]) {
        int digits = 0;
        bytes += static_cast<char>(parse_hex_pair(p + 2, &digits));
        // When fewer than two hex digits parse, only one character after the x is consumed.
        p += 2 + (digits == 2 ? 2 : 1);
      } else {
        p += p[1] ? 2 : 1;  // an unknown escape goes with its character
      }
    }
    if (int32_t code = store(word_, bytes, kSubCantCreate); code != ZORIM_OK) return code;
    result("1");
    return ZORIM_OK;
  }

  // The address must name a live object the interpreter handed out, and the whole range lie in it.
  int32_t mem_copy() {
    if (!simple_variable(true)) return ZORIM_ERROR;
    const char* address_word = w_[3];
    char* end = nullptr;
    // The address must start with a decimal digit and consist of digits only. Zero, overflow
    // (ERANGE) and a length that is zero or negative (clamped to 0) all end in exception().
    const bool digits = *address_word >= '0' && *address_word <= '9';
    errno = 0;
    const uint64_t address = digits ? std::strtoull(address_word, &end, 10) : 0;
    const int64_t length = std::max<int64_t>(dec_to_int64(w_[4], nullptr), 0);
    if (!digits || *end || address == 0 || length == 0 || errno == ERANGE) return exception();
    // Resolution succeeds only for read access over the whole length from the address. The
    // resolved span is then copied before storing.
    const zorim::Resolved from = zorim::resolve(address, static_cast<uint64_t>(length), zorim::Access::Read);
    if (!from) return exception();
    // Copied out first: the source may be the variable's own value.
    const std::string bytes(reinterpret_cast<const char*>(from.data), from.size);
    if (int32_t code = store(word_, bytes, kSubCantCreate); code != ZORIM_OK) return code;
    result("1");
    return ZORIM_OK;
  }

  int32_t readfile() {
    const char* name = w_[3];
    std::string bytes;
    // Word 2 is the file path, unescaped in place when the escape switch is on, and word 3 names
    // the variable that receives the bytes.
    if (!read_whole_file(file_word(w_.argv()[2]), bytes)) return w_.fail(zorim::msg::kSubUnexpectedError, "binary", sub_);
    if (int32_t code = store(name, bytes, kSubCantCreate); code != ZORIM_OK) return code;
    result("1");
    return ZORIM_OK;
  }

  Words& w_;
  const char* sub_;
  const char* word_;
};

// The text of `encrypt`/`decrypt`: the word, or with "-var" the named plain variable's text.
bool scrambler_input(Words& w, const char* refused, std::string& text, std::string& key) {
  bool by_var = false;
  for (int32_t i = 2; i < w.count(); ++i) {
    if (w.is(i, "-var")) by_var = true;
    else key = w[i];
  }
  if (!by_var) {
    text = w[1];
    return true;
  }
  zorimVar* var = zorimGetVar(w.interp(), w[1], -1);
  // Returns false after reporting, so callers only pass on w.failed().
  if (!var) return w.fail(zorim::msg::kVariableNotFound, w.name(), w[1]), false;
  const int32_t type = zorim::var_target(var)->type;
  if (type != ZORIM_VAR_AUTO) return w.fail(refused, w.name(), zorimTypeName(type)), false;
  text = var->val ? var->val : "";
  return true;
}

}  // namespace

// md5 text ?-var?
static int32_t zorimCommandMd5(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::string_view bytes = w[1];
  // "-var" is matched with exact case from word 2 on. A variable with no value hashes as empty
  // input.
  if (w.find("-var", Case::Exact, 2)) {
    zorimVar* var = zorimGetVar(interp, w[1], -1);
    if (!var) return w.fail(zorim::msg::kVariableNotFound, w.name(), w[1]);
    bytes = var->val ? recorded_bytes(var) : std::string_view();
  }
  md5_context ctx;
  md5_init(&ctx);
  // Bytes are fed in slices of at most 2^30 because md5_update takes an unsigned count. For
  // example, 3 GiB takes three calls.
  for (size_t at = 0; at < bytes.size(); at += 1u << 30) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1u << 30);
    md5_update(&ctx, reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<unsigned>(n));
  }
  unsigned char digest[16];
  md5_final(digest, &ctx);
  // Room for 32 hex digits and a terminator.
  char text[33];
  md5_hex_digest(digest, text);
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// md5_file path
int32_t zorimCommandMd5File(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  char text[33];
  // "0" is the result, with ZORIM_OK, when the file cannot be hashed.
  set_result_copy(interp, md5_of_file(file_word(argv[1]), text) ? text : "0");
  return ZORIM_OK;
}

// base64 text ?-decode? ?-format n?
static int32_t zorimCommandBase64(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool decode = false;
  int32_t line_length = 0;
  for (int32_t i = 2; i < argc; ++i) {
    if (w.is(i, "-decode", Case::Any)) {
      decode = true;
    } else if (w.is(i, "-format", Case::Any) && w.has(i + 1)) {
      // A negative line length clamps to 0.
      line_length = std::max(dec_to_int32_mod(w[++i], nullptr), 0);
    }
  }
  std::string_view text = w[1];
  // If the word names a variable, that variable's text replaces the word. A non-auto type is
  // refused.
  if (zorimVar* var = zorimGetVar(interp, w[1], -1)) {
    const int32_t type = zorim::var_target(var)->type;
    if (type != ZORIM_VAR_AUTO) return w.fail("%s: Can't encode type '%s'\r\n", w.name(), zorimTypeName(type));
    text = var->val ? var->val : "";
  }
  if (text.empty()) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  std::string out;
  if (decode) {
    const std::string source(text);
    // Decoded text is cut at its first zero byte. An undecodable input yields an empty result with
    // ZORIM_OK.
    if (decode64(source.c_str(), out)) out.resize(std::strlen(out.c_str()));
    else out.clear();
  } else if (!base64_of(text, line_length, out)) {
    return w.fail(kUnexpectedError, w.name());
  }
  set_result_copy(interp, out);
  return ZORIM_OK;
}

// binary tohex|fromhex|base64|length|set|update|memcpy|readfile ...
static int32_t zorimCommandBinary(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // The subcommand runs inside guarded(), which handles any exception it throws in the exception
  // style under the binary name.
  return zorim::guarded(w, {zorim::GuardStyle::kException, "zorimCommandBinary", "binary"}, [&] {
    Binary binary(w);
    return binary.run();
  });
}

// encrypt text key ?-var?
static int32_t zorimCommandEncrypt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  std::string text, key;
  if (!scrambler_input(w, "%s: Can't encrypt type '%s'\r\n", text, key)) return w.failed();
  // The key is applied to a copy of the text in place. The scrambled bytes then go out as Base64
  // without line breaks, so they survive as text.
  xor_crypt(text.data(), static_cast<int>(text.size()), key.c_str());
  std::string encoded;
  if (!base64_of(text, 0, encoded)) {
    set_result_copy(interp, "");
    return ZORIM_ERROR;
  }
  set_result_copy(interp, encoded);
  return ZORIM_OK;
}

// decrypt text key ?-var?
static int32_t zorimCommandDecrypt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  std::string text, key;
  if (!scrambler_input(w, "%s: Can't decrypt type '%s'\r\n", text, key)) return w.failed();
  std::string bytes;
  // The reverse order of encrypt: Base64 is undone first, then the key. Undecodable text gives an
  // empty result with ZORIM_OK.
  if (!decode64(text.c_str(), bytes)) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  xor_crypt(bytes.data(), static_cast<int>(bytes.size()), key.c_str());
  // The result ends at the first zero byte the unscrambling produces.
  set_result_copy(interp, bytes.c_str());
  return ZORIM_OK;
}

// wchar_to_string var
static int32_t zorimCommandWcharToString(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Only the current call frame is searched. Without a frame the variable counts as not found.
  zorimVar* var = interp->callframe ? zorim::frame_find(interp->callframe, w[1]) : nullptr;
  if (!var) return w.fail(zorim::msg::kVariableNotFound, w.name(), w[1]);
  // A variable without a value fails with no message.
  if (!var->val) return ZORIM_ERROR;
  std::string text;
  bool any_unit = false;
  for_each_unit(zorim::value_bytes(var), [&](unsigned unit) {
    any_unit = true;
    if (unit > 255) return false;  // the "C" locale has no byte for it
    text += static_cast<char>(unit);
    return true;
  });
  // No unit at all (empty bytes or a leading zero unit) is an error. A first unit above 255 still
  // counts, and the result is then empty with ZORIM_OK.
  if (!any_unit) return ZORIM_ERROR;
  set_result_copy(interp, text.c_str());
  return ZORIM_OK;
}

// wchar_length var
static int32_t zorimCommandWcharLength(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorimVar* var = zorimGetVar(interp, w[1], -1);
  const bool older = zorim::older_command_set();
  if (!var || !var->val) {
    // The older command set prints to the console instead of reporting, and adds a newline to the
    // result.
    if (older) console_printf("%s: '%s' not found\n", w.name(), w[1]);
    else w.fail(zorim::msg::kNotFound, w.name(), w[1]);
    return ZORIM_ERROR;
  }
  const size_t units = for_each_unit(zorim::value_bytes(var), [](unsigned) { return true; });
  char text[32];
  std::snprintf(text, sizeof text, older ? "%zu\n" : "%zu", units);
  set_result_copy(interp, text);
  return ZORIM_OK;
}

static int32_t zorimStringToWchar(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  // Attached as a string subcommand, so word 2 is the source and word 3 the target. A name found
  // in the current frame supplies its value; otherwise the word itself is the text.
  const zorimVar* source = interp->callframe ? zorim::frame_find(interp->callframe, w[2]) : nullptr;
  const char* text = source ? (source->val ? source->val : "") : w[2];
  const size_t n = std::strlen(text);
  // Empty text is refused, as is text whose doubled size plus a terminator unit would exceed
  // kMaxValueBytes.
  if (n == 0 || n > static_cast<size_t>(kMaxValueBytes / 2 - 1))
    return w.fail("%s: %s getting string length\r\n", "to_wchar", "Error");
  // Two bytes per character plus a zero terminator unit. For example, "AB" becomes 41 00 42 00 00
  // 00, six bytes.
  std::string units(2 * n + 2, '\0');
  for (size_t i = 0; i < n; ++i) units[2 * i] = text[i];  // byte b is unit b
  if (zorim::store_bytes(interp, w[3], units, false) != StoreResult::Stored)
    return w.fail(kUnexpectedError, "to_wchar");
  return ZORIM_OK;
}

namespace zorim {

namespace {

const CommandEntry kEncodingCommands[] = {
    {"md5", zorimCommandMd5},
    {"md5_file", zorimCommandMd5File},
    {"base64", zorimCommandBase64},
    {"binary", zorimCommandBinary},
    {"encrypt", zorimCommandEncrypt},
    {"decrypt", zorimCommandDecrypt},
    {"wchar_to_string", zorimCommandWcharToString},
    {"wchar_length", zorimCommandWcharLength},
};

}  // namespace

void register_encoding_commands(CommandBatch& batch) {
  batch.add(kEncodingCommands);
  // to_wchar is reached through the string ensemble rather than as a command of its own.
  string_ensemble().attach("to_wchar", zorimStringToWchar);
}

}  // namespace zorim
