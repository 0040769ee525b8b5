// Movable global memory blocks: a handle names a block of bytes with a lock count, and only handles this
// process made are accepted, so a stale or foreign handle is refused instead of followed.
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/vcl/Clipbrd.h"

namespace {

struct Block {
  std::vector<Byte> bytes;
  int locks = 0;
};

std::mutex& BlocksLock() {
  static std::mutex m;
  return m;
}
std::set<Block*>& Blocks() {
  static std::set<Block*> blocks;
  return blocks;
}

Block* LiveBlock(HGLOBAL h) {
  auto* b = static_cast<Block*>(h);
  return Blocks().count(b) ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  (void)flags;  // every block is zeroed: handing out old heap contents helps no one
  auto* b = new (std::nothrow) Block;
  if (!b) return nullptr;
  try {
    b->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(BlocksLock());
  Blocks().insert(b);
  return b;
}

void* GlobalLock(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(BlocksLock());
  Block* b = LiveBlock(block);
  if (!b) return nullptr;
  ++b->locks;
  // A zero-sized block still has an address to hand out.
  return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(BlocksLock());
  Block* b = LiveBlock(block);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(BlocksLock());
  Block* b = LiveBlock(block);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::lock_guard<std::mutex> guard(BlocksLock());
  Block* b = LiveBlock(block);
  if (!b) return block;
  Blocks().erase(b);
  delete b;
  return nullptr;
}
