// The code's bits, in order: 4 bits of format (1), 4 bits of board size, 1 bit "some posts are
// missing"; one bit per cell, set where a number stands; each number in reading order, less one,
// in 5 bits, or 31 and then the number itself in as many bits as the board's cell count needs;
// when posts are missing, one bit per corner, set where a post stands. Zero bits fill the last
// byte, and two bytes of checksum over the others follow.
#include "puzzle/BoardCode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "puzzle/Solver.h"

namespace puzzle {

namespace {

constexpr int kFormat = 1;
constexpr int kShortValueBits = 5;
constexpr int kEscape = (1 << kShortValueBits) - 1;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int bits_for(int n) {
  int bits = 0;
  while ((1 << bits) <= n) ++bits;
  return bits;
}

class BitWriter {
 public:
  void put(unsigned value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> b) & 1u) bytes_.back() = std::uint8_t(bytes_.back() | (0x80u >> (used_ % 8)));
      ++used_;
    }
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

class BitReader {
 public:
  BitReader(const std::vector<std::uint8_t>& bytes, std::size_t size) : bytes_(bytes), size_bits_(size * 8) {}
  // False once the bits run out; the value is then 0.
  bool get(int bits, unsigned& value) {
    value = 0;
    for (int b = 0; b < bits; ++b) {
      if (at_ >= size_bits_) return false;
      value = (value << 1) | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
      ++at_;
    }
    return true;
  }
  // Whether what is left is the filling of the last byte: fewer than 8 bits, all zero.
  bool rest_is_filling() {
    if (size_bits_ - at_ >= 8) return false;
    unsigned bit = 0;
    while (at_ < size_bits_) {
      get(1, bit);
      if (bit) return false;
    }
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t size_bits_;
  std::size_t at_ = 0;
};

// FNV-1a over the bytes, folded to 16 bits.
unsigned checksum(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  return (h >> 16) ^ (h & 0xFFFFu);
}

std::size_t code_length(GridSize size) {
  const int w = grid_width(size), h = grid_height(size), cells = w * h;
  const std::size_t bits = 9 + std::size_t(cells) * (1 + kShortValueBits + bits_for(cells)) + std::size_t((w + 1) * (h + 1));
  const std::size_t bytes = (bits + 7) / 8 + 2;
  return (bytes * 8 + 5) / 6;
}

int value_of(char ch) {
  const std::size_t at = kAlphabet.find(ch);
  return at == std::string_view::npos ? -1 : int(at);
}

}  // namespace

std::size_t max_board_code_length() {
  std::size_t longest = 0;
  for (GridSize size : kAllGridSizes) longest = std::max(longest, code_length(size));
  return longest;
}

std::string board_code(const Level& level) {
  if (!is_game_size(level.size)) return {};
  const int w = level.width(), h = level.height();
  const bool bare_corners = !level.posts.empty() && !level.has_all_posts();
  BitWriter out;
  out.put(kFormat, 4);
  out.put(unsigned(level.size), 4);
  out.put(bare_corners ? 1 : 0, 1);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) out.put(level.clue_index_at(c, r) >= 0 ? 1 : 0, 1);
  }
  for (const Clue& clue : level.clues) {
    if (clue.value - 1 < kEscape) {
      out.put(unsigned(clue.value - 1), kShortValueBits);
    } else {
      out.put(kEscape, kShortValueBits);
      out.put(unsigned(clue.value), bits_for(level.cell_count()));
    }
  }
  if (bare_corners) {
    for (int j = 0; j <= h; ++j) {
      for (int i = 0; i <= w; ++i) out.put(level.has_post(i, j) ? 1 : 0, 1);
    }
  }
  std::vector<std::uint8_t>& bytes = out.bytes();
  const unsigned sum = checksum(bytes, bytes.size());
  bytes.push_back(std::uint8_t(sum >> 8));
  bytes.push_back(std::uint8_t(sum & 0xFFu));
  std::string code;
  unsigned buffer = 0;
  int held = 0;
  for (std::uint8_t byte : bytes) {
    buffer = (buffer << 8) | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      code += kAlphabet[(buffer >> held) & 63u];
    }
  }
  if (held > 0) code += kAlphabet[(buffer << (6 - held)) & 63u];
  return code;
}

BoardCodeResult decode_board_code(std::string_view code) {
  BoardCodeResult result;
  auto refuse = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };
  if (code.empty()) return refuse("the board code is empty");
  if (code.size() > max_board_code_length()) {
    return refuse("the board code is " + std::to_string(code.size()) + " characters long; no board needs more than " +
                  std::to_string(max_board_code_length()));
  }
  const std::string damaged = "the board code is damaged: ";
  std::vector<std::uint8_t> bytes;
  unsigned buffer = 0;
  int held = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const int v = value_of(code[i]);
    if (v < 0) {
      return refuse(damaged + "character " + std::to_string(i + 1) +
                    " is not a letter, a digit, '-' or '_'");
    }
    buffer = (buffer << 6) | unsigned(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(std::uint8_t((buffer >> held) & 0xFFu));
    }
  }
  // What is left over is the filling of the last character, which the writer leaves at zero.
  if (held >= 6 || (buffer & ((1u << held) - 1u)) != 0 || bytes.size() < 3) return refuse(damaged + "it has the wrong length");
  const std::size_t body = bytes.size() - 2;
  if (checksum(bytes, body) != ((unsigned(bytes[body]) << 8) | bytes[body + 1])) {
    return refuse(damaged + "its checksum does not match");
  }
  BitReader in(bytes, body);
  unsigned format = 0, size_index = 0, bare_corners = 0;
  in.get(4, format);
  in.get(4, size_index);
  in.get(1, bare_corners);
  if (format != kFormat) return refuse("the board code is of a kind this game does not know (format " + std::to_string(format) + ")");
  if (size_index >= std::size(kAllGridSizes)) return refuse(damaged + "it names no board size the game has");
  Level level;
  level.size = kAllGridSizes[size_index];
  const int w = level.width(), h = level.height();
  const std::string short_code = damaged + "it ends before the board does";
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      unsigned bit = 0;
      if (!in.get(1, bit)) return refuse(short_code);
      if (bit) level.clues.push_back(Clue{c, r, 0});
    }
  }
  for (Clue& clue : level.clues) {
    unsigned value = 0;
    if (!in.get(kShortValueBits, value)) return refuse(short_code);
    if (value == unsigned(kEscape)) {
      if (!in.get(bits_for(level.cell_count()), value)) return refuse(short_code);
      if (value <= unsigned(kEscape) || value > unsigned(level.cell_count())) return refuse(damaged + "a number does not fit the board");
      clue.value = int(value);
    } else {
      clue.value = int(value) + 1;
    }
  }
  if (bare_corners) {
    for (int j = 0; j <= h; ++j) {
      for (int i = 0; i <= w; ++i) {
        unsigned bit = 0;
        if (!in.get(1, bit)) return refuse(short_code);
        level.posts.push_back(bit != 0);
      }
    }
    if (level.has_all_posts()) level.posts.clear();
  }
  if (!in.rest_is_filling()) return refuse(damaged + "it goes on past the board");
  // A board without exactly one solution is no puzzle: what the code names is never played.
  if (level.clue_sum() > level.cell_count()) return refuse("the board of this code has no solution: its numbers add up to more than its cells");
  const int solutions = solve(level, 2).count;
  if (solutions == 0) return refuse("the board of this code has no solution");
  if (solutions > 1) return refuse("the board of this code has more than one solution");
  result.value = std::move(level);
  return result;
}

}  // namespace puzzle
