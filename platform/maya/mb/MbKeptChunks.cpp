#include "MbKeptChunks.h"

#include "engine/Node.h"

#include <mutex>
#include <unordered_map>

namespace mse::mb {

namespace {

struct Entry {
  std::weak_ptr<Node> node;  // guards against a new node at a reused address
  std::vector<KeptChunk> chunks;
};

std::mutex g_mutex;
std::unordered_map<const Node*, Entry>& table() {
  static std::unordered_map<const Node*, Entry> t;
  return t;
}

}  // namespace

void keepChunk(Node& node, uint32_t tag, std::string payload) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Entry& e = table()[&node];
  std::shared_ptr<Node> self = node.weak_from_this().lock();
  if (e.node.lock() != self) {
    e.chunks.clear();
    e.node = self;
  }
  e.chunks.push_back({tag, std::move(payload)});
}

const std::vector<KeptChunk>* keptChunks(const Node& node) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = table().find(&node);
  if (it == table().end()) return nullptr;
  auto alive = it->second.node.lock();
  if (!alive || alive.get() != &node) return nullptr;
  return &it->second.chunks;
}

void pruneKeptChunks() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = table().begin(); it != table().end();)
    if (it->second.node.expired())
      it = table().erase(it);
    else
      ++it;
}

}  // namespace mse::mb
