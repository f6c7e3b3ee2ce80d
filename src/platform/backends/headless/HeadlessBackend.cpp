// The headless backend has no behaviour beyond its header; this file anchors the library.
#include "platform/backends/headless/HeadlessBackend.h"
