// Every message of every language laid out in each label it is shown in, with the real font and
// the label's own box and size, wrapped as the renderer wraps it: none may run out of its box.
// Placeholders get wide samples (two-digit numbers, a long system message).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "core/Catalogue.h"
#include "core/Language.h"
#include "core/SceneNames.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "platform/backends/sdl_gl/Font.h"
#include "puzzle/BoardCode.h"
#include "scenes/BoardCodeCard.h"
#include "scenes/Layout.h"
#include "scenes/Setup.h"

namespace {

using engine::sdl_gl::Font;
using engine::sdl_gl::TextLayoutRequest;

// What a "%s" stands for in each label that takes one.
const std::map<std::string, std::vector<std::string>> kTextSamples = {
    {"WinTime", {"12:34", "12:34"}},
    {"LevelText", {"88"}},
    {"SettingsLanguageLabel", {"Português (Brasil)"}},  // the longest name
    {"UnsavedText", {"No space left on device"}},
    {"ShareText", {"2027-12-31", "12:34", "88"}},
    // A board size's line: hundreds of boards of one size are a long game, not an odd one.
    {"StatisticsLine5", {"9", "12", "12:34", "12:34", "888"}},
    {"StatisticsLine6", {"9", "12", "12:34", "12:34", "888"}},
    {"StatisticsLine7", {"9", "12", "12:34", "12:34", "888"}},
    {"StatisticsLine8", {"9", "12", "12:34", "12:34", "888"}},
    {"StatisticsLine9", {"9", "12", "12:34", "12:34", "888"}},
    {"SettingsVolume", {"100"}},
    {"LevelsChosen", {"888", "12:34"}},
    // A long board code, as a 9x12 board with many numbers has.
    {"LevelsCode", {"FAIiCCpIyQAECKAs6IypQlGIQSkEEISlGIhhhGEJggGEAPPGwMmW"}},
};
const std::vector<std::string> kNumberSamples = {"88", "88"};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class TextFit : public window_test::WindowTest {};

TEST_F(TextFit, EveryMessageOfEveryLanguageFitsEachLabelItIsShownIn) {
  std::string error;
  auto font = Font::load(std::string(TAUT_FONT_DIR) + "/DejaVuSans.ttf", std::string(TAUT_FONT_DIR) + "/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(font, nullptr) << error;
  int checked = 0;
  for (const taut::Language& language : taut::Languages()) {
    scenes::Options options;
    options.languages = {language.code};
    eng = std::make_unique<engine::Engine>();
    eng->set_backend(backend.get());
    scenes::register_all(*eng, options);
    eng->load_scene(taut::kGameScene);
    eng->step(1.0f / 60);
    ASSERT_STREQ(taut::CurrentLanguage().code, language.code);
    // The levels' scene first, then the daily puzzle's, whose win card has controls of its own;
    // each laid out upright and then on its side.
    std::map<std::string, int> found;
    for (int pass = 0; pass < 4; ++pass) {
      if (pass == 2) {
        eng->input().queue_click("DailyButton");
        for (int i = 0; i < 5; ++i) eng->step(1.0f / 60);
      }
      const bool side = pass % 2 == 1;
      const std::string way = side ? " on its side" : "";
      if (side) scenes::arrange_screens(*eng->scene()->find("Canvas"), scenes::Frame{true, {}});
      for (std::size_t m = 0; m < taut::catalogue::kMessageCount; ++m) {
        const taut::catalogue::Message& message = taut::catalogue::kMessages[m];
        for (const std::string& control : words(message.controls)) {
          if (control == "spoken") continue;  // read out, never drawn
          engine::GameObject* o = eng->scene()->find(control, /*include_inactive=*/true);
          if (!o) continue;
          ++found[control];
          const engine::Text* label = o->get_component<engine::Text>();
          const engine::RectTransform* rt = o->get_component<engine::RectTransform>();
          ASSERT_TRUE(label && rt) << control << " is no label with a box";
          auto sample = kTextSamples.find(control);
          std::vector<std::string> args = sample != kTextSamples.end() ? sample->second : kNumberSamples;
          const std::string text = taut::FillPlaceholders(taut::Tr(language, message.id), args);
          TextLayoutRequest r;
          r.text = text;
          r.font_size = label->font_size;
          r.bold = label->bold;
          r.rich = label->rich_text;
          r.box_max_x = rt->size().x;
          r.box_max_y = rt->size().y;
          r.wrap = true;
          if (label->shrink_to_fit) {
            // Drawn smaller when too wide, as the renderer does; but not so small it reads as
            // another, lesser line.
            r.wrap = false;
            r.font_size = font->fitting_size(r);
            EXPECT_GE(r.font_size, 0.6f * label->font_size) << language.code << way << " " << control << " \"" << text
                                                            << "\" shrinks to " << r.font_size;
          }
          const engine::sdl_gl::TextExtent e = font->measure(r);
          EXPECT_LE(e.width, rt->size().x) << language.code << way << " " << control << " \"" << text << "\" is too wide: " << e.width;
          EXPECT_LE(e.height, rt->size().y) << language.code << way << " " << control << " \"" << text << "\" takes " << e.lines
                                            << " lines, " << e.height << " of " << rt->size().y;
          ++checked;
        }
      }
    }
    for (std::size_t m = 0; m < taut::catalogue::kMessageCount; ++m)
      for (const std::string& control : words(taut::catalogue::kMessages[m].controls))
        EXPECT_TRUE(control == "spoken" || found.count(control)) << taut::catalogue::kMessages[m].id << " names " << control
                                                                  << ", which neither scene has";
  }
  EXPECT_GE(checked, 5 * 40);
}

// The code's card sets a code in lines at a type size of its own (scenes::set_board_code): with
// the real font every length of code, of the characters codes are made of, stays in its box, and
// a code of a pack's or a day's board needs no shrinking to the width.
TEST_F(TextFit, EveryLengthOfBoardCodeFitsTheCodesCard) {
  std::string error;
  auto font = Font::load(std::string(TAUT_FONT_DIR) + "/DejaVuSans.ttf", std::string(TAUT_FONT_DIR) + "/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(font, nullptr) << error;
  eng = std::make_unique<engine::Engine>();
  eng->set_backend(backend.get());
  scenes::register_all(*eng, scenes::Options{});
  eng->load_scene(taut::kGameScene);
  eng->step(1.0f / 60);
  for (const bool side : {false, true}) {
    scenes::arrange_screens(*eng->scene()->find("Canvas"), scenes::Frame{side, {}});
    engine::GameObject* o = eng->scene()->find("BoardCodeText", /*include_inactive=*/true);
    ASSERT_NE(o, nullptr);
    const engine::Text* label = o->get_component<engine::Text>();
    const engine::RectTransform* rt = o->get_component<engine::RectTransform>();
    ASSERT_TRUE(label && rt && label->shrink_to_fit);
    // Codes as they come, of the URL-safe alphabet with its wide capitals, from a fixed sequence.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    unsigned x = 12345;
    for (std::size_t length : {std::size_t(14), std::size_t(52), std::size_t(54), std::size_t(78), puzzle::max_board_code_length()}) {
      std::string code;
      for (std::size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        code += alphabet[(x >> 16) % alphabet.size()];
      }
      const scenes::CodeSetting set = scenes::set_board_code(code, label->font_size);
      TextLayoutRequest r;
      r.text = set.lines;
      r.rich = label->rich_text;
      r.box_max_x = rt->size().x;
      r.box_max_y = rt->size().y;
      r.font_size = set.font_size;
      const float fitting = font->fitting_size(r);
      if (length <= 54) {
        EXPECT_EQ(fitting, set.font_size) << code << (side ? " on its side" : "") << " is shrunk to the width";
      }
      EXPECT_GE(fitting, 0.8f * set.font_size) << code;
      r.font_size = fitting;
      const engine::sdl_gl::TextExtent e = font->measure(r);
      EXPECT_LE(e.width, rt->size().x) << code;
      EXPECT_LE(e.height, rt->size().y) << code << " takes " << e.lines << " lines, " << e.height << " of " << rt->size().y;
    }
  }
}

}  // namespace
