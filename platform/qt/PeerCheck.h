#pragma once
// Who is at the other end of a local socket. Only processes of our own user may talk to our windows.
// Private to platform/.

#include <sys/types.h>

#include <optional>

namespace platform_detail::ipc {

// The user id of the peer of a connected Unix socket (SO_PEERCRED), or nothing when it cannot be told.
std::optional<uid_t> PeerUid(int socket);
// A peer is accepted only when its user is known and is ours.
bool AcceptPeer(std::optional<uid_t> peer, uid_t ours);

}  // namespace platform_detail::ipc
