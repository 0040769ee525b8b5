#pragma once
// The user's private folder for what processes of the same user share: the sockets of their windows and the
// files of named objects (file mappings and semaphores, with their lock files). Private to platform/.

#include <string>

namespace platform_detail::ipc {

// $XDG_RUNTIME_DIR/trovix when $XDG_RUNTIME_DIR is an absolute folder of ours that nobody else may enter,
// else /tmp/trovix-<uid>; when that folder is not ours (another user made it first), $XDG_CACHE_HOME (or
// ~/.cache)/trovix-runtime, logged once on stderr, and from then on that one. The folder is made with mode 0700
// when missing and must be a real folder (not a link) owned by the user with no access for group or others.
// Empty (errno set) when no such folder can be had: then nothing is shared, which is safe.
std::string RuntimeDir();

}  // namespace platform_detail::ipc
