// Screen switching and the money notation.
#include "presentation/UIManager.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameManager.h"

namespace taut {

// Maps the name that WinActivate hands to invoke onto the member function; the two strings must
// match. The table is built once and shared by every instance.
const engine::CallTable* UIManager::call_table() const {
  static const engine::CallTable table = engine::make_calls<UIManager>({{"ActiveWinPanel", &UIManager::ActiveWinPanel}});
  return &table;
}

namespace {
void show(const engine::Ref<engine::GameObject>& panel, bool on) {
  if (auto* p = panel.get()) p->set_active(on);
}

// Rounds like a decimal number would: first to 15 significant digits, then to `decimals`
// fraction digits, halves away from zero; trailing zero fraction digits are dropped.
std::string format_decimal(double q, int decimals) {
  if (!std::isfinite(q)) return "0";
  bool negative = q < 0;
  char buf[64];
  // One digit before the point and 14 after make 15 significant digits: 1234.5 prints as
  // 1.23450000000000e+03, so the exponent is 3.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(q));
  std::string s(buf);
  std::size_t e_at = s.find('e');
  int exponent = std::stoi(s.substr(e_at + 1));
  std::vector<int> digits;
  // Taking digit characters only also skips the separator, whichever one the locale prints.
  for (std::size_t i = 0; i < e_at; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i] - '0');
  // digits d1 d2 ... with the decimal point after (exponent + 1) of them.
  int point = exponent + 1;
  // Below 1 the point would fall before the first digit, so zeros go in front: 0.05 has exponent
  // -2 and becomes 0, 0, 5 with the point after the first.
  while (point <= 0) {
    digits.insert(digits.begin(), 0);
    ++point;
  }
  // Index of the first digit to be dropped; the padding below makes sure it exists before it is
  // read.
  int cut = point + decimals;
  while (static_cast<int>(digits.size()) <= cut) digits.push_back(0);
  bool up = digits[static_cast<std::size_t>(cut)] >= 5;
  digits.resize(static_cast<std::size_t>(cut));
  // Carries leftwards through nines. 9.96 to one decimal keeps 9, 9 and rounds up, which turns
  // both into 0 with the carry still pending.
  for (int i = cut - 1; up && i >= 0; --i) {
    if (++digits[static_cast<std::size_t>(i)] == 10) digits[static_cast<std::size_t>(i)] = 0;
    else up = false;
  }
  // The carry ran off the front, so a new leading 1 moves the point along: 9.96 ends as 10.
  if (up) {
    digits.insert(digits.begin(), 1);
    ++point;
  }
  std::string whole, frac;
  for (int i = 0; i < point; ++i) whole += static_cast<char>('0' + digits[static_cast<std::size_t>(i)]);
  for (std::size_t i = static_cast<std::size_t>(point); i < digits.size(); ++i)
    frac += static_cast<char>('0' + digits[i]);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // Drops leading zeros but leaves one when the whole part is nothing else.
  std::size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  std::string out = whole;
  if (!frac.empty()) {
    const char* sep = std::localeconv()->decimal_point;
    out += (sep && *sep) ? sep : ".";
    out += frac;
  }
  // A negative value that rounds away, such as -0.04 to one decimal, reads "0" without a sign.
  if (negative && out != "0") out = "-" + out;
  return out;
}
}  // namespace

std::string UIManager::FormatCash(double Value) {
  struct Row {
    double at, divisor;
    int decimals;
    const char* suffix;
  };
  // The first row reached wins, so thresholds must stay in descending order. Each suffix has two
  // rows, the larger amounts losing a decimal: 12345 gives 12.35K, 123456 gives 123.5K.
  static const Row rows[] = {
      {1e16, 1e15, 1, "AA"}, {1e15, 1e15, 2, "AA"}, {1e13, 1e12, 1, "BB"}, {1e12, 1e12, 2, "BB"},
      {1e10, 1e9, 1, "B"},   {1e9, 1e9, 2, "B"},    {1e8, 1e6, 1, "M"},    {1e6, 1e6, 2, "M"},
      {1e5, 1e3, 1, "K"},    {1e3, 1e3, 2, "K"},
  };
  for (const Row& r : rows)
    if (Value >= r.at) return format_decimal(Value / r.divisor, r.decimals) + r.suffix;
  // Amounts under 1000, negative ones included, get no suffix and at most one decimal.
  return format_decimal(Value, 1);
}

void UIManager::MenuActivate(bool activate) { show(MenuPanel, activate); }
void UIManager::GameActivate(bool activate) { show(GamePanel, activate); }
void UIManager::LoseActivate(bool activate) { show(LosePanel, activate); }

// The panel appears half a second later, through the call table; with no panel set nothing is
// scheduled.
void UIManager::WinActivate(bool) {
  if (!WinPanel) return;
  invoke("ActiveWinPanel", 0.5f);
}

void UIManager::ActiveWinPanel() { show(WinPanel, true); }

void UIManager::UpdateCoinText(float value) {
  if (auto* t = CoinText.get()) t->text = "$" + FormatCash(static_cast<double>(value));
}

void UIManager::UpdateGemText(float value) {
  if (auto* t = GemText.get()) t->text = "$" + FormatCash(static_cast<double>(value));
}

void UIManager::Play() {
  if (GameManager* gm = GameManager::Instance()) gm->Play();
}

void UIManager::SpawnCoinUI(engine::Vec3) {}

}  // namespace taut
