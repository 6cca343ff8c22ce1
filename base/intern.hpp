// Dense ids for distinct keys. The fast paths number what they meet (lookahead sets, states,
// kernels, items) and keep arrays indexed by those ids beside the values that print.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lib {

// A hash of a key made of words: start from the seed of its length and mix the words in.
constexpr std::uint64_t hash_seed(std::size_t length) { return 0x9e3779b97f4a7c15ULL ^ length; }
constexpr std::uint64_t hash_mix(std::uint64_t h, std::uint64_t word) {
  h ^= word + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

// The hash of a list of ids.
struct ids_hash {
  std::size_t operator()(const std::vector<std::int32_t>& ids) const {
    std::uint64_t h = hash_seed(ids.size());
    for (std::int32_t id : ids) h = hash_mix(h, static_cast<std::uint32_t>(id));
    return static_cast<std::size_t>(h);
  }
};

// Gives distinct keys the ids 0, 1, 2, ... in the order they are first met, and the key back by
// its id.
template <class Key, class Hash = std::hash<Key>>
class interner {
 public:
  // The id of the key, and whether the key is new.
  std::pair<std::int32_t, bool> intern(Key key) {
    auto [it, fresh] = ids_.try_emplace(key, static_cast<std::int32_t>(keys_.size()));
    if (fresh) keys_.push_back(std::move(key));
    return {it->second, fresh};
  }
  // The id of the key, or -1 when it has none.
  std::int32_t find(const Key& key) const {
    auto it = ids_.find(key);
    return it == ids_.end() ? -1 : it->second;
  }

  const Key& key(std::int32_t id) const { return keys_[static_cast<std::size_t>(id)]; }
  // The keys by id.
  const std::vector<Key>& keys() const { return keys_; }
  std::size_t size() const { return keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::unordered_map<Key, std::int32_t, Hash> ids_;
};

}  // namespace lib
