// Whole lines of any length from a stream, read in blocks: linear in the stream's size.
#ifndef ZORIM_SUPPORT_LINEREADER_H
#define ZORIM_SUPPORT_LINEREADER_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {

class LineReader {
 public:
  explicit LineReader(FILE* stream) : stream_(stream), block_(65536) {}

  // The next line without its line feed; false at the end of the stream. A last line without a
  // line feed still counts; an empty stream has no lines.
  bool next(std::string& line) {
    line.clear();
    for (;;) {
      if (pos_ == len_) {
        len_ = std::fread(block_.data(), 1, block_.size(), stream_);
        pos_ = 0;
        if (len_ == 0) return !line.empty();
      }
      const char* start = block_.data() + pos_;
      const char* lf = static_cast<const char*>(std::memchr(start, '\n', len_ - pos_));
      size_t take = lf ? static_cast<size_t>(lf - start) : len_ - pos_;
      line.append(start, take);
      pos_ += take;
      if (lf) {
        ++pos_;
        return true;
      }
    }
  }

 private:
  FILE* stream_;
  std::vector<char> block_;
  size_t pos_ = 0, len_ = 0;
};

}  // namespace zorim

#endif
