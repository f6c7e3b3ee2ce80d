// Persistent files in a browser: a folder of the page's virtual file system kept in IndexedDB,
// and the preference values kept apart from it, one IndexedDB record per key, shared by every tab
// of the page.
#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

namespace engine::web {

// Mounts `dir` on the page's IndexedDB store and loads what an earlier visit saved there, and the
// shared preference record beside it; calls `ready(ok, user)` once both are read (ok false: the
// store could not be read, the folder starts empty and saves stay in memory for this visit).
void mount_persistent_dir(const std::string& dir, void (*ready)(bool ok, void* user), void* user);

// Asks for the mounted folders to be written back. Requests close together are one write, and a
// request during a write starts one more after it; the page also writes back when it is hidden
// or left.
void request_persist();

// Makes `prefs` (read from the mounted folder) one of the tabs that share the page's saved values.
// The shared record's values are taken in first: it is newer than the folder, which another tab
// may have written back from an older copy. From then on each value the game changes is written
// to IndexedDB at once, on its own, so a tab closed straight after a win keeps it; and it is told
// to the other tabs, which take it in, so a tab opened earlier never writes its old copy of a
// value over a newer one. Per key the latest write wins. Call once, before the game reads `prefs`.
void share_preferences(PreferenceStore& prefs);

}  // namespace engine::web
