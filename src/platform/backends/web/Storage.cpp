// IDBFS behind the persistent folder: the first sync reads the store into memory, later syncs
// write changed files back. Syncs never overlap.
#include "Storage.h"

#include <emscripten/emscripten.h>

namespace {
// The caller's callback and argument, boxed on the heap so that one pointer can travel through
// JavaScript until the first sync ends.
struct Pending {
  void (*ready)(bool, void*);
  void* user;
};
}  // namespace

// Called from JavaScript by name, hence the C linkage and the keepalive. It frees pending, so it
// must run once per mount.
extern "C" EMSCRIPTEN_KEEPALIVE void taut_web_storage_loaded(int ok, void* pending) {
  auto* p = static_cast<Pending*>(pending);
  auto ready = p->ready;
  void* user = p->user;
  delete p;
  ready(ok != 0, user);
}

EM_JS(void, taut_web_storage_mount, (const char* dir, void* pending), {
  var path = UTF8ToString(dir);
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  var state = {writing: false, again: false, timer: 0};
  var write = function() {
    // Also clears the handle when the timer itself fired; left set, it would stop later saves from
    // scheduling a write.
    if (state.timer) { clearTimeout(state.timer); state.timer = 0; }
    // Requests during a write, however many, fold into one follow-up.
    if (state.writing) { state.again = true; return; }
    state.writing = true;
    FS.syncfs(false, function(err) {
      state.writing = false;
      if (err) console.warn("taut: saving to IndexedDB failed", err);
      else Module["tautSaves"] = (Module["tautSaves"] || 0) + 1;
      if (state.again) { state.again = false; write(); }
    });
  };
  Module["tautPersist"] = function() {
    // Coalesce a burst of saves (a won level writes several values) into one write.
    if (!state.timer && !state.writing) state.timer = setTimeout(write, 250);
    else if (state.writing) state.again = true;
  };
  Module["tautPersistPending"] = function() { return !!(state.timer || state.writing); };
  window.addEventListener("pagehide", write);
  document.addEventListener("visibilitychange", function() {
    // A hidden page may never resume, so this skips the 250 ms wait.
    if (document.visibilityState === "hidden") write();
  });
  FS.syncfs(true, function(err) {
    if (err) console.warn("taut: reading IndexedDB failed", err);
    // Reports failure too, so the caller is not left waiting.
    Module["_taut_web_storage_loaded"](err ? 0 : 1, pending);
  });
});

EM_JS(void, taut_web_storage_persist, (), {
  if (Module["tautPersist"]) Module["tautPersist"]();
});

namespace engine::web {

void mount_persistent_dir(const std::string& dir, void (*ready)(bool ok, void* user), void* user) {
  // The path is copied into a JavaScript string during the call, so dir need not outlive it.
  taut_web_storage_mount(dir.c_str(), new Pending{ready, user});
}

// Does nothing before the mount has installed its hook.
void request_persist() { taut_web_storage_persist(); }

}  // namespace engine::web
