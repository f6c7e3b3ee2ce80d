// Persistent files in a browser: a folder of the page's virtual file system kept in IndexedDB.
// The folder is read back once before the game starts and written back after durable saves.
#pragma once

#include <string>

namespace engine::web {

// Mounts `dir` on the page's IndexedDB store and loads what an earlier visit saved there; calls
// `ready(ok, user)` once that is done (ok false: the store could not be read, the folder starts
// empty and saves stay in memory for this visit).
void mount_persistent_dir(const std::string& dir, void (*ready)(bool ok, void* user), void* user);

// Asks for the mounted folders to be written back. Requests close together are one write, and a
// request during a write starts one more after it; the page also writes back when it is hidden
// or left, so a save just before closing the tab is not lost.
void request_persist();

}  // namespace engine::web
