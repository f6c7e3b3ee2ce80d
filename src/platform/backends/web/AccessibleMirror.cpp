// The DOM side lives in one script, below: the C++ side hands over the view piece by piece and
// then says it is whole, so the page never shows half of a frame's board.
#include "AccessibleMirror.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {
engine::web::WebBackend* g_backend = nullptr;
uint64_t g_seen = ~uint64_t{0};
}  // namespace

// A mirrored button was pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void taut_web_click_control(const char* name) {
  if (g_backend && name) g_backend->click_control(name);
}

EM_JS(void, taut_a11y_begin, (), {
  Module["tautA11yNext"] = {board: null, cells: [], controls: [], said: []};
});
EM_JS(void, taut_a11y_board, (const char* label, int cols, int rows, int focus_col, int focus_row), {
  Module["tautA11yNext"].board = {label: UTF8ToString(label), cols: cols, rows: rows, focusCol: focus_col, focusRow: focus_row};
});
EM_JS(void, taut_a11y_cell, (const char* label, int satisfied), {
  Module["tautA11yNext"].cells.push({label: UTF8ToString(label), satisfied: !!satisfied});
});
EM_JS(void, taut_a11y_control, (const char* name, const char* label, int enabled), {
  Module["tautA11yNext"].controls.push({name: UTF8ToString(name), label: UTF8ToString(label), enabled: !!enabled});
});
EM_JS(void, taut_a11y_say, (const char* line), {
  Module["tautA11yNext"].said.push(UTF8ToString(line));
});
EM_JS(void, taut_a11y_commit, (), {
  var v = Module["tautA11yNext"];
  var make = function(tag, attrs, parent) {
    var e = document.createElement(tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  };
  var root = document.getElementById("taut-a11y");
  if (!root) {
    // Out of sight but not out of the accessibility tree (display:none would take it out).
    root = make("div", {id: "taut-a11y", style: "position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;" +
                        "clip-path:inset(50%);white-space:nowrap"}, document.body);
    make("div", {id: "taut-grid", role: "grid", tabindex: "0"}, root);
    make("div", {id: "taut-controls", role: "group"}, root);
    make("div", {id: "taut-live", role: "status", "aria-live": "polite"}, root);
    // A press on a mirrored button is the button's, not the game's keyboard play.
    Module["tautA11yOwnsKey"] = function() {
      var a = document.activeElement;
      return !!(a && a.tagName === "BUTTON" && a.closest("#taut-a11y"));
    };
  }
  var grid = document.getElementById("taut-grid");
  var b = v.board;
  grid.replaceChildren();
  if (b && b.cols > 0) {
    grid.setAttribute("aria-label", b.label);
    grid.setAttribute("aria-rowcount", b.rows);
    grid.setAttribute("aria-colcount", b.cols);
    for (var r = 0; r < b.rows; r++) {
      var row = make("div", {role: "row", "aria-rowindex": r + 1}, grid);
      for (var c = 0; c < b.cols; c++) {
        var cell = v.cells[r * b.cols + c];
        var focused = r === b.focusRow && c === b.focusCol;
        var e = make("div", {role: "gridcell", id: "taut-cell-" + r + "-" + c, "aria-colindex": c + 1,
                             "aria-selected": focused ? "true" : "false"}, row);
        if (cell.satisfied) e.setAttribute("data-satisfied", "true");
        e.textContent = cell.label;
      }
    }
    if (b.focusRow >= 0) grid.setAttribute("aria-activedescendant", "taut-cell-" + b.focusRow + "-" + b.focusCol);
    else grid.removeAttribute("aria-activedescendant");
  } else {
    grid.removeAttribute("aria-label");
    grid.removeAttribute("aria-activedescendant");
  }
  // Buttons are kept by name, so the one in focus stays in focus while its neighbours change.
  var group = document.getElementById("taut-controls");
  var keep = {};
  v.controls.forEach(function(c) {
    var btn = group.querySelector('button[data-name="' + c.name + '"]');
    if (!btn) {
      btn = make("button", {type: "button", "data-name": c.name}, group);
      btn.addEventListener("click", function() { Module.ccall("taut_web_click_control", null, ["string"], [c.name]); });
    }
    btn.textContent = c.label;
    if (c.enabled) btn.removeAttribute("aria-disabled");
    else btn.setAttribute("aria-disabled", "true");
    group.appendChild(btn);
    keep[c.name] = true;
  });
  Array.prototype.slice.call(group.children).forEach(function(btn) {
    if (!keep[btn.getAttribute("data-name")]) btn.remove();
  });
  // Each line its own node, so a reader hears every one; the last few stay for a look back.
  var live = document.getElementById("taut-live");
  v.said.forEach(function(line) { make("p", {}, live).textContent = line; });
  while (live.children.length > 8) live.firstChild.remove();
});

namespace engine::web {

void mirror_accessibility(Engine& engine, WebBackend& backend) {
  g_backend = &backend;
  Accessibility& view = engine.accessibility();
  if (view.version() == g_seen) return;
  g_seen = view.version();
  taut_a11y_begin();
  const AccessibleBoard& b = view.board();
  taut_a11y_board(b.label.c_str(), b.cols, b.rows, b.focus_col, b.focus_row);
  for (const AccessibleCell& c : b.cells) taut_a11y_cell(c.label.c_str(), c.satisfied ? 1 : 0);
  for (const AccessibleControl& c : view.controls()) taut_a11y_control(c.name.c_str(), c.label.c_str(), c.enabled ? 1 : 0);
  for (const std::string& line : view.take_announcements()) taut_a11y_say(line.c_str());
  taut_a11y_commit();
}

}  // namespace engine::web
