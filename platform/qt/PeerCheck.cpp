// Asking the kernel who is at the other end of a socket, and accepting only our own user.
#include "platform/qt/PeerCheck.h"

#include <sys/socket.h>

namespace platform_detail::ipc {

std::optional<uid_t> PeerUid(int socket) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) return std::nullopt;
  return cred.uid;
}

bool AcceptPeer(std::optional<uid_t> peer, uid_t ours) { return peer && *peer == ours; }

}  // namespace platform_detail::ipc
