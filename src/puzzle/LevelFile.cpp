// The level file reader and writer. The reader is strict about shape (a grid must match its
// stated size exactly) because a silently cropped or padded board is worse than a clear error.
#include "puzzle/LevelFile.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "puzzle/Candidates.h"
#include "puzzle/Solver.h"

namespace puzzle {

namespace {

// The carriage return counts as space, so a file with Windows line ends reads the same as one
// without. The newline is left out because run() has already cut the text at it.
constexpr std::string_view kSpace = " \t\r";

std::string_view trim(std::string_view s) {
  auto begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  auto end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

// The tokens are views into s, so they last only as long as the text behind it. A run of spaces
// counts as one gap, and no token is empty.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    i = s.find_first_not_of(kSpace, i);
    if (i == std::string_view::npos) break;
    auto end = s.find_first_of(kSpace, i);
    if (end == std::string_view::npos) end = s.size();
    tokens.push_back(s.substr(i, end - i));
    i = end;
  }
  return tokens;
}

// A whole number with an optional minus sign; absurdly long ones saturate rather than overflow.
std::optional<long> parse_int(std::string_view s) {
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  // Catches both an empty token and a lone minus sign.
  if (s.empty()) return std::nullopt;
  long value = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    // From a billion on, further digits are still checked but no longer added: 12345678901 stops
    // at 1234567890. That is far above the limits the callers test, so such a number is refused as
    // too large.
    if (value < 1'000'000'000) value = value * 10 + (ch - '0');
  }
  return negative ? -value : value;
}

// Not "quoted": with a std::string argument, lookup would find std::quoted first.
std::string in_quotes(std::string_view s) {
  std::string out(1, '\'');
  out.append(s);
  out.push_back('\'');
  return out;
}

std::string size_list() {
  std::string list;
  for (GridSize size : kAllGridSizes) {
    if (!list.empty()) list += ", ";
    list += grid_size_name(size);
  }
  return list + " or WxH, each side 1 to " + std::to_string(kMaxBoardSide);
}

bool is_keyword(std::string_view token) {
  return token == "size" || token == "grid" || token == "posts" || token == "difficulty";
}

// Reads one text in a single pass, line by line, with block_ remembering whether a line is a board
// row or a keyword line. The first error stops the pass and is the one reported. An object is good
// for one run(), since nothing resets its fields.
class Parser {
 public:
  Parser(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  LoadResult run() {
    std::size_t pos = 0;
    int line_no = 0;
    while (pos < text_.size() && error_.empty()) {
      auto end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      ++line_no;
      line(trim(text_.substr(pos, end - pos)), line_no);
      // When the last line has no newline, end is the text size, so this steps past it and the
      // loop stops.
      pos = end + 1;
    }
    // An empty text has no lines at all, yet its error still needs a 1-based line.
    const int last_line = std::max(1, line_no);
    // The end of the file closes an open block too. If that block is short, finish_block has
    // already set the error, and the checks below must not replace it.
    if (error_.empty() && finish_block(last_line)) {
      if (!size_line_) error(1, "no 'size' line: the file must state the board size");
      else if (!grid_line_) error(last_line, "no 'grid': the file has no board");
    }
    LoadResult result;
    result.file = file_;
    if (!error_.empty()) {
      result.error = error_;
      result.line = error_line_;
      return result;
    }
    level_.sort_clues();
    if (level_.has_all_posts()) level_.posts.clear();  // a full lattice is the default, say it once
    result.level.emplace(level_);
    result.grid_line = grid_line_;
    result.size_line = size_line_;
    result.row_lines = row_lines_;
    return result;
  }

 private:
  enum class Block { None, Grid, Posts };

  // Always returns false, so a function that reports success as a bool can return the call
  // directly. It overwrites an earlier error, which is why callers leave right after it.
  bool error(int line_no, std::string reason) {
    error_ = std::move(reason);
    error_line_ = line_no;
    return false;
  }
  std::string size_name() const { return std::string(grid_size_name(level_.size)); }

  void line(std::string_view text, int line_no) {
    // Tested before the block state, so a comment line between two grid rows neither ends the
    // block nor counts as a row. The text arrives trimmed, so the mark may be indented.
    if (!text.empty() && text[0] == '#') return;
    auto tokens = split(text);
    if (block_ != Block::None) {
      // A keyword closes the block and is then handled below as a line of its own; a blank line
      // closes it and does nothing more.
      if (tokens.empty() || is_keyword(tokens[0])) {
        if (!finish_block(line_no)) return;
      } else {
        block_ == Block::Grid ? grid_row(tokens, line_no) : posts_row(tokens, line_no);
        return;
      }
    }
    if (tokens.empty()) return;
    keyword(tokens, line_no);
  }

  void keyword(const std::vector<std::string_view>& tokens, int line_no) {
    std::string_view word = tokens[0];
    if (word == "size") {
      if (size_line_) { error(line_no, "size stated twice (first on line " + std::to_string(size_line_) + ")"); return; }
      if (tokens.size() != 2) { error(line_no, "malformed size line: expected 'size NAME'"); return; }
      auto size = grid_size_from_name(tokens[1]);
      if (!size) { error(line_no, "unknown size " + in_quotes(tokens[1]) + " (one of " + size_list() + ")"); return; }
      level_.size = *size;
      size_line_ = line_no;
    } else if (word == "grid" || word == "posts") {
      // Bound to the field itself, so setting seen further down records the line for whichever
      // block this is.
      int& seen = word == "grid" ? grid_line_ : posts_line_;
      if (tokens.size() != 1) { error(line_no, "malformed " + std::string(word) + " line: " + in_quotes(word) + " stands alone, its rows follow"); return; }
      // Rows are checked against the board's width and height while they are read, and until a
      // size is stated level_ only holds its default one.
      if (!size_line_) { error(line_no, in_quotes(word) + " before 'size': the board size must come first"); return; }
      if (seen) { error(line_no, "second " + in_quotes(word) + " block (first on line " + std::to_string(seen) + ")"); return; }
      seen = line_no;
      block_ = word == "grid" ? Block::Grid : Block::Posts;
      block_rows_ = 0;
      if (block_ == Block::Posts) level_.posts.clear();
    } else if (word == "difficulty") {
      // A wrong token count becomes an empty value, so it shares the message for a bad number.
      auto value = tokens.size() == 2 ? parse_int(tokens[1]) : std::nullopt;
      if (!value || *value < 1 || *value > 99) { error(line_no, "malformed difficulty line: expected 'difficulty N' with N from 1 to 99"); return; }
      level_.difficulty = int(*value);
    } else {
      error(line_no, "malformed line " + in_quotes(word) + ": expected size, grid, posts or difficulty");
    }
  }

  // Numbers are judged before the row's length, so the message can name the exact cell. On a 3 x 3
  // board the row "1 . . 4" reports the 4 at column 4 as outside the board, while "1 . . ." gets
  // through the loop and is refused for having 4 cells.
  void grid_row(const std::vector<std::string_view>& tokens, int line_no) {
    const int w = level_.width(), h = level_.height();
    const int row = block_rows_++;
    last_row_line_ = line_no;
    for (std::size_t c = 0; c < tokens.size(); ++c) {
      std::string_view token = tokens[c];
      if (token == ".") continue;
      auto value = parse_int(token);
      if (!value) { error(line_no, "cell " + in_quotes(token) + " is not a number or '.'"); return; }
      if (*value < 1) { error(line_no, "number " + std::string(token) + " at " + cell_name(int(c), row) + " is below 1"); return; }
      if (int(c) >= w) {
        error(line_no, "number " + std::string(token) + " at " + cell_name(int(c), row) +
                           " is outside the board (" + size_name() + " has " + std::to_string(w) + " columns)");
        return;
      }
      if (row >= h) {
        error(line_no, "number " + std::string(token) + " at " + cell_name(int(c), row) +
                           " is outside the board (" + size_name() + " has " + std::to_string(h) + " rows)");
        return;
      }
      // No band can cover more cells than the board has. The check also bounds the value, so the
      // narrowing to int below loses nothing.
      if (*value > level_.cell_count()) {
        error(line_no, "number " + std::string(token) + " at " + cell_name(int(c), row) + " is larger than the board (" +
                           std::to_string(level_.cell_count()) + " cells)");
        return;
      }
      level_.clues.push_back(Clue{int(c), row, int(*value)});
    }
    // Reached by a surplus row of dots only; a number in such a row was refused in the loop.
    if (row >= h) {
      error(line_no, "grid has more than " + std::to_string(h) + " rows (" + size_name() + " has " + std::to_string(h) + ")");
      return;
    }
    if (int(tokens.size()) != w) {
      error(line_no, "row " + std::to_string(row + 1) + " has " + std::to_string(tokens.size()) + " cells, " +
                         size_name() + " needs " + std::to_string(w));
      return;
    }
    // Only accepted rows are recorded, so the index here equals the board row, which
    // require_solvable relies on to find a clue's line.
    row_lines_.push_back(line_no);
  }

  // Corners are counted over all tokens, so "++.+" and "+ + . +" are the same row: 4 corners for a
  // board 3 cells wide.
  void posts_row(const std::vector<std::string_view>& tokens, int line_no) {
    const int w = level_.width(), h = level_.height();
    const int row = block_rows_++;
    last_row_line_ = line_no;
    // There is one more row of corners than of cells, so row h is still valid here.
    if (row > h) {
      error(line_no, "posts has more than " + std::to_string(h + 1) + " rows (" + size_name() + " needs " + std::to_string(h + 1) + ")");
      return;
    }
    int corners = 0;
    for (std::string_view token : tokens) {
      for (char ch : token) {
        if (ch != '+' && ch != '.') { error(line_no, "posts character " + in_quotes(std::string(1, ch)) + " is not '+' or '.'"); return; }
        // Flags go in before the row's length is known. A wrong length sets the error, and run()
        // then returns no level, so a half-filled list does not get out.
        level_.posts.push_back(ch == '+');
        ++corners;
      }
    }
    if (corners != w + 1) {
      error(line_no, "posts row " + std::to_string(row + 1) + " has " + std::to_string(corners) + " corners, " +
                         size_name() + " needs " + std::to_string(w + 1));
    }
  }

  // A grid or posts block ends at a blank line, the next keyword or the end of the file; only
  // then do we know whether it had all its rows.
  bool finish_block(int line_no) {
    Block block = block_;
    block_ = Block::None;
    int at = block_rows_ > 0 ? last_row_line_ : line_no;
    if (block == Block::Grid && block_rows_ != level_.height()) {
      return error(at, "grid has " + std::to_string(block_rows_) + " rows, " + size_name() + " needs " +
                           std::to_string(level_.height()));
    }
    if (block == Block::Posts && block_rows_ != level_.height() + 1) {
      return error(at, "posts has " + std::to_string(block_rows_) + " rows, " + size_name() + " needs " +
                           std::to_string(level_.height() + 1));
    }
    return true;
  }

  // A view, not a copy: the caller's text must stay alive until run() returns.
  std::string_view text_;
  std::string file_;
  std::string error_;
  int error_line_ = 0;
  std::vector<int> row_lines_;
  Level level_;
  Block block_ = Block::None;
  int block_rows_ = 0;
  int last_row_line_ = 0;
  // These three hold the line where each keyword was first seen. Lines count from 1, so 0 means
  // not seen yet.
  int size_line_ = 0;
  int grid_line_ = 0;
  int posts_line_ = 0;
};

}  // namespace

std::string LoadResult::message() const {
  if (error.empty()) return {};
  return file + ":" + std::to_string(line) + ": " + error;
}

LoadResult parse_level(std::string_view text, std::string_view file_name) {
  // Some editors start a UTF-8 file with a byte-order mark; it carries nothing a level needs.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The mark is not in kSpace, so left in place it would stick to the first word and make it an
  // unknown keyword. A text shorter than the mark simply compares unequal.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return Parser(text, file_name).run();
}

// Refusals made here leave the line at 0, since they concern the file as a whole; errors from
// parse_level carry a real line.
LoadResult load_level_file(const std::string& path) {
  LoadResult result;
  result.file = path;
  auto refuse = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };
  // Look before opening: a pipe would block the open and a device would never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return refuse("cannot open the file");
  if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a level file");
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file, so not a level file");
  auto size = static_cast<unsigned long long>(st.st_size);
  if (size > kMaxLevelFileBytes)
    return refuse("is " + std::to_string(size) + " bytes long; a level file is at most " +
                  std::to_string(kMaxLevelFileBytes));
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot open the file");
  // One byte more than allowed, so a file that grew after the size check shows up as too long
  // instead of being cut silently. A shorter file ends the read early, and gcount tells how much
  // really arrived.
  std::string text(kMaxLevelFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxLevelFileBytes) return refuse("grew past " + std::to_string(kMaxLevelFileBytes) + " bytes while read");
  return parse_level(text, path);
}

std::string cell_name(int col, int row) {
  return "column " + std::to_string(col + 1) + ", row " + std::to_string(row + 1);
}

std::string clue_sum_problem(const Level& level) {
  return "the numbers must fill the board: they add up to " + std::to_string(level.clue_sum()) + ", the board has " +
         std::to_string(level.cell_count()) + " cells";
}

// The checks run from the most specific message to the least: the sum, then each number's room,
// and the solver last, which can only say that the whole level fails.
void require_solvable(LoadResult& result) {
  if (!result.ok()) return;
  const Level& level = *result.level;
  // Resetting the level leaves the reference above dangling, so the reason must be built before
  // the call and the caller must return straight after it.
  auto fail = [&](int line_no, std::string reason) {
    result.error = std::move(reason);
    result.line = line_no;
    result.level.reset();
  };
  if (level.clue_sum() > level.cell_count()) {
    fail(result.grid_line, clue_sum_problem(level));
    return;
  }
  CandidateTable table = build_candidates(level);
  for (std::size_t k = 0; k < level.clues.size(); ++k) {
    if (!table.by_clue[k].empty()) continue;
    const Clue& clue = level.clues[k];
    // Falls back to the grid's line when the result has no recorded line for that row.
    int line_no = std::size_t(clue.row) < result.row_lines.size() ? result.row_lines[std::size_t(clue.row)] : result.grid_line;
    fail(line_no, "number " + std::to_string(clue.value) + " at " + cell_name(clue.col, clue.row) +
                      " has no room for a band of " + std::to_string(clue.value) + " cells");
    return;
  }
  if (solve(level, 1).count == 0) fail(result.grid_line, "the level has no solution");
}

LoadResult load_playable_level(const std::string& path) {
  LoadResult result = load_level_file(path);
  require_solvable(result);
  return result;
}

std::string serialize_level(const Level& level) {
  const int w = level.width(), h = level.height();
  // Every cell starts as a dot and the clues overwrite theirs, so each clue must lie on the board.
  // On a board 5 wide, column 2 of row 1 is index 1 * 5 + 2 = 7.
  std::vector<std::string> cells(std::size_t(w * h), ".");
  std::size_t width = 1;
  for (const auto& clue : level.clues) {
    auto& cell = cells[std::size_t(clue.row * w + clue.col)];
    cell = std::to_string(clue.value);
    width = std::max(width, cell.size());
  }
  std::string out = "# Taut level\nsize " + std::string(grid_size_name(level.size)) + "\n";
  // Grade 0 means not recorded and is left out; the parser would refuse it, as it takes 1 to 99.
  if (level.difficulty > 0) out += "difficulty " + std::to_string(level.difficulty) + "\n";
  out += "grid\n";
  // Numbers are right-aligned in equal columns so the board reads as a board in a text editor.
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const auto& cell = cells[std::size_t(r * w + c)];
      if (c > 0) out += ' ';
      // With 12 as the widest number, width is 2 and a dot is written with one space before it.
      out += std::string(width - cell.size(), ' ') + cell;
    }
    out += '\n';
  }
  // A full lattice is left out, matching the parser, which stores it as an empty list.
  if (!level.posts.empty() && !level.has_all_posts()) {
    out += "posts\n";
    for (int j = 0; j <= h; ++j) {
      for (int i = 0; i <= w; ++i) out += level.has_post(i, j) ? '+' : '.';
      out += '\n';
    }
  }
  return out;
}

}  // namespace puzzle
