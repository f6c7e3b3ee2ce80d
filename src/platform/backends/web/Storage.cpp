// IDBFS behind the persistent folder: the first sync reads the store into memory, later syncs
// write changed files back, and syncs never overlap. A folder sync is a read of the whole store
// and then a write, several steps that a closing tab does not finish, and it writes the tab's whole
// copy of each file; so the preference values do not depend on it. Each change of a value is one
// small IndexedDB transaction of its own, started within the frame that made it, and a
// BroadcastChannel tells the page's other tabs. A value is stamped with the time it was written
// and the tab that wrote it: every tab keeps, per key, the value with the latest stamp.
#include "Storage.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/Prefs.h"

namespace {

struct Pending {
  void (*ready)(bool, void*);
  void* user;
};

// The tab's store, and its values as last agreed with the shared record: what differs from these
// after a save is what this tab changed.
struct Shared {
  engine::PreferenceStore* prefs = nullptr;
  engine::PrefValues known;
};
Shared g_shared;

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

// A value from the shared record that is newer than this tab's (has 0: the key was deleted).
extern "C" EMSCRIPTEN_KEEPALIVE void taut_web_take_saved(const char* key, int has, int value) {
  engine::PreferenceStore* prefs = g_shared.prefs;
  if (!prefs) return;
  // Agreed first, so the save it causes finds nothing of this tab's own to send back.
  if (has) g_shared.known[key] = value;
  else g_shared.known.erase(key);
  if (has && (!prefs->has_key(key) || prefs->get_int(key) != value)) prefs->set_int(key, value);
  if (!has && prefs->has_key(key)) prefs->delete_key(key);
}

EM_JS(void, taut_web_storage_mount, (const char* dir, void* pending), {
  var path = UTF8ToString(dir);
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  var state = {writing: false, again: false, timer: 0};
  var write = function() {
    if (state.timer) { clearTimeout(state.timer); state.timer = 0; }
    if (state.writing) { state.again = true; return; }
    state.writing = true;
    FS.syncfs(false, function(err) {
      state.writing = false;
      if (err) console.warn("taut: saving to IndexedDB failed", err);
      if (state.again) { state.again = false; write(); }
    });
  };
  // The shared preference record: one IndexedDB record per key, {v: value or null, t: when, tab: who}.
  var shared = {db: null, records: {}, inFlight: 0, channel: null,
                tab: Date.now().toString(36) + Math.random().toString(36).slice(2)};
  var newer = function(a, b) { return !b || a.t > b.t || (a.t === b.t && a.tab > b.tab); };
  var take = function(key, rec) {
    if (!newer(rec, shared.records[key])) return;
    shared.records[key] = rec;
    Module["ccall"]("taut_web_take_saved", null, ["string", "number", "number"],
                    [key, rec.v === null ? 0 : 1, rec.v === null ? 0 : rec.v]);
  };
  var readAll = function(done) {
    var out = {};
    try {
      var cursor = shared.db.transaction("prefs", "readonly").objectStore("prefs").openCursor();
      cursor.onsuccess = function() {
        var c = cursor.result;
        if (!c) { done(out); return; }
        out[c.key] = c.value;
        c.continue();
      };
      cursor.onerror = function() { console.warn("taut: reading saved values failed", cursor.error); done(out); };
    } catch (e) { console.warn("taut: reading saved values failed", e); done(out); }
  };
  Module["tautShared"] = shared;
  shared.write = function(key, has, value) {
    var last = shared.records[key];
    var rec = {v: has ? value : null, t: Math.max(Date.now(), last ? last.t + 1 : 0), tab: shared.tab};
    shared.records[key] = rec;
    if (!shared.db) return;
    try {
      var tx = shared.db.transaction("prefs", "readwrite");
      tx.objectStore("prefs").put(rec, key);
      shared.inFlight++;
      tx.oncomplete = function() { shared.inFlight--; Module["tautSaves"] = (Module["tautSaves"] || 0) + 1; };
      tx.onabort = function() { shared.inFlight--; console.warn("taut: saving " + key + " failed", tx.error); };
      // Sent now, not when this task ends: the tab may not get another.
      if (tx.commit) tx.commit();
    } catch (e) { console.warn("taut: saving " + key + " failed", e); }
    if (shared.channel) shared.channel.postMessage({key: key, rec: rec});
  };
  // Replays the record into the store; the number of keys it held, or -1 when there is none.
  shared.replay = function() {
    if (!shared.db) return -1;
    var keys = Object.keys(shared.loaded || {});
    var all = shared.loaded;
    shared.loaded = null;
    keys.forEach(function(k) { take(k, all[k]); });
    return keys.length;
  };
  // A tab that was in the background may have missed what the others wrote.
  var catchUp = function() {
    if (!shared.db || !Module["tautSharing"]) return;
    readAll(function(all) { Object.keys(all).forEach(function(k) { take(k, all[k]); }); });
  };
  Module["tautPersist"] = function() {
    // Coalesce a burst of saves (a won level writes several values) into one write.
    if (!state.timer && !state.writing) state.timer = setTimeout(write, 250);
    else if (state.writing) state.again = true;
  };
  Module["tautPersistPending"] = function() { return !!(state.timer || state.writing || shared.inFlight); };
  window.addEventListener("pagehide", write);
  window.addEventListener("pageshow", function(e) { if (e.persisted) catchUp(); });
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "hidden") write();
    else catchUp();
  });
  var opened = function(db) {
    shared.db = db;
    if (db && typeof BroadcastChannel === "function") {
      shared.channel = new BroadcastChannel("taut-saves");
      shared.channel.onmessage = function(e) {
        if (!e.data || typeof e.data.key !== "string") return;
        // Before the game has its values, a change joins the ones it is about to take in.
        if (Module["tautSharing"]) take(e.data.key, e.data.rec);
        else if (shared.loaded && newer(e.data.rec, shared.loaded[e.data.key])) shared.loaded[e.data.key] = e.data.rec;
      };
    }
    if (!db) { Module["_taut_web_storage_loaded"](shared.folderOk, pending); return; }
    readAll(function(all) {
      shared.loaded = all;
      Module["_taut_web_storage_loaded"](shared.folderOk, pending);
    });
  };
  FS.syncfs(true, function(err) {
    if (err) console.warn("taut: reading IndexedDB failed", err);
    shared.folderOk = err ? 0 : 1;
    try {
      var req = indexedDB.open("taut-saves", 1);
      req.onupgradeneeded = function() { req.result.createObjectStore("prefs"); };
      req.onsuccess = function() { opened(req.result); };
      req.onerror = function() { console.warn("taut: the saved values cannot be opened", req.error); opened(null); };
      req.onblocked = function() { opened(null); };
    } catch (e) { console.warn("taut: the saved values cannot be opened", e); opened(null); }
  });
});

EM_JS(void, taut_web_storage_persist, (), {
  if (Module["tautPersist"]) Module["tautPersist"]();
});

EM_JS(int, taut_web_shared_replay, (), {
  Module["tautSharing"] = true;
  return Module["tautShared"] ? Module["tautShared"].replay() : -1;
});

EM_JS(void, taut_web_shared_write, (const char* key, int has, int value), {
  if (Module["tautShared"]) Module["tautShared"].write(UTF8ToString(key), has, value);
});

namespace {

// Sends what this tab changed since the values were last agreed, then agrees on them.
void send_changes() {
  const engine::PrefValues& now = g_shared.prefs->values();
  for (const auto& [key, value] : now) {
    auto it = g_shared.known.find(key);
    if (it == g_shared.known.end() || it->second != value) taut_web_shared_write(key.c_str(), 1, value);
  }
  for (const auto& [key, value] : g_shared.known)
    if (now.find(key) == now.end()) taut_web_shared_write(key.c_str(), 0, 0);
  g_shared.known = now;
}

}  // namespace

namespace engine::web {

void mount_persistent_dir(const std::string& dir, void (*ready)(bool ok, void* user), void* user) {
  // The path is copied into a JavaScript string during the call, so dir need not outlive it.
  taut_web_storage_mount(dir.c_str(), new Pending{ready, user});
}

// Does nothing before the mount has installed its hook.
void request_persist() { taut_web_storage_persist(); }

void share_preferences(PreferenceStore& prefs) {
  g_shared.prefs = &prefs;
  g_shared.known = prefs.values();
  const int keys = taut_web_shared_replay();
  // A record with nothing in it is the first visit since values were shared: the folder's copy
  // is all there is, and it becomes the record.
  if (keys == 0) {
    g_shared.known.clear();
    send_changes();
  }
  prefs.set_on_saved([] {
    send_changes();
    request_persist();
  });
}

}  // namespace engine::web
