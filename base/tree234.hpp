// The standard map: a persistent 2-3-4 search tree. Its shape follows from the order in which
// entries were inserted, and the term notation shows that shape, so insertion splits full
// nodes on the way down exactly as described below and nothing ever rebalances otherwise.
#pragma once

#include <vector>

#include "base/list.hpp"

namespace lib {

template <class K, class V>
class map {
 public:
  struct entry {
    K key;
    V value;
  };
  // `keys` is 1 for a two node, 2 for a three node and 3 for a four node; a leaf has no kids.
  struct node {
    std::uint8_t keys;
    const entry* e[3];
    const node* kid[4];
    bool leaf() const { return kid[0] == nullptr; }
  };

  map() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return root_ == nullptr; }
  const node* root() const { return root_; }

  const V* lookup(const K& key) const {
    const node* n = root_;
    while (n) {
      int i = 0;
      for (; i < n->keys; ++i) {
        int c = lib::compare(key, n->e[i]->key);
        if (c == 0) return &n->e[i]->value;
        if (c < 0) break;
      }
      n = n->kid[i];
    }
    return nullptr;
  }
  bool contains(const K& key) const { return lookup(key) != nullptr; }

  // Inserts a key that is not yet present; a present key raises an internal error (`set` is
  // the operation for it), found on the way down at no extra comparison.
  map insert(K key, V value) const {
    const entry* e = new entry{std::move(key), std::move(value)};
    map m;
    m.size_ = size_ + 1;
    if (!root_) {
      m.root_ = make(1, {e}, {});
    } else if (root_->keys == 3) {
      auto [mid, left, right] = split(root_);
      if (goes_before(e, mid))
        m.root_ = make(1, {mid}, {insert_two(left, e), right});
      else
        m.root_ = make(1, {mid}, {left, insert_two(right, e)});
    } else {
      m.root_ = insert_into(root_, e);
    }
    return m;
  }

  // Replaces the value of a present key (the shape stays) or inserts the key.
  map set(K key, V value) const {
    if (!contains(key)) return insert(std::move(key), std::move(value));
    map m = *this;
    m.root_ = replace(root_, entry{std::move(key), std::move(value)});
    return m;
  }

  // Visits the entries in ascending key order.
  template <class F>
  void for_each(F&& f) const {
    visit(root_, f);
  }

  std::vector<pair<K, V>> entries() const {
    std::vector<pair<K, V>> out;
    out.reserve(size_);
    for_each([&](const K& k, const V& v) { out.push_back(pair<K, V>{k, v}); });
    return out;
  }

 private:
  static const node* make(std::uint8_t keys, std::initializer_list<const entry*> es,
                          std::initializer_list<const node*> kids) {
    auto* n = new node{keys, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}};
    std::copy(es.begin(), es.end(), n->e);
    std::copy(kids.begin(), kids.end(), n->kid);
    return n;
  }

  // Every entry on the way down is compared with the new key, so a present key meets its equal.
  static bool goes_before(const entry* e, const entry* k) {
    int c = lib::compare(e->key, k->key);
    if (c == 0) raise_message("internal error: map insert of a key already present");
    return c < 0;
  }

  struct halves {
    const entry* mid;
    const node* left;
    const node* right;
  };

  // A four node becomes its middle entry and two two nodes.
  static halves split(const node* f) {
    return {f->e[1], make(1, {f->e[0]}, {f->kid[0], f->kid[1]}), make(1, {f->e[2]}, {f->kid[2], f->kid[3]})};
  }

  static const node* insert_into(const node* n, const entry* e) {
    return n->keys == 1 ? insert_two(n, e) : insert_three(n, e);
  }

  static const node* insert_two(const node* n, const entry* e) {
    const entry* k = n->e[0];
    bool below = goes_before(e, k);
    if (n->leaf()) return below ? make(2, {e, k}, {}) : make(2, {k, e}, {});
    const node* child = below ? n->kid[0] : n->kid[1];
    if (child->keys == 3) {
      auto [mid, left, right] = split(child);
      bool left_half = goes_before(e, mid);
      if (below) {
        if (left_half) return make(2, {mid, k}, {insert_two(left, e), right, n->kid[1]});
        return make(2, {mid, k}, {left, insert_two(right, e), n->kid[1]});
      }
      if (left_half) return make(2, {k, mid}, {n->kid[0], insert_two(left, e), right});
      return make(2, {k, mid}, {n->kid[0], left, insert_two(right, e)});
    }
    const node* grown = insert_into(child, e);
    return below ? make(1, {k}, {grown, n->kid[1]}) : make(1, {k}, {n->kid[0], grown});
  }

  static const node* insert_three(const node* n, const entry* e) {
    const entry* k1 = n->e[0];
    const entry* k2 = n->e[1];
    int at = goes_before(e, k1) ? 0 : (goes_before(e, k2) ? 1 : 2);
    if (n->leaf()) {
      if (at == 0) return make(3, {e, k1, k2}, {});
      if (at == 1) return make(3, {k1, e, k2}, {});
      return make(3, {k1, k2, e}, {});
    }
    const node* child = n->kid[at];
    if (child->keys == 3) {
      auto [mid, left, right] = split(child);
      if (goes_before(e, mid))
        left = insert_two(left, e);
      else
        right = insert_two(right, e);
      if (at == 0) return make(3, {mid, k1, k2}, {left, right, n->kid[1], n->kid[2]});
      if (at == 1) return make(3, {k1, mid, k2}, {n->kid[0], left, right, n->kid[2]});
      return make(3, {k1, k2, mid}, {n->kid[0], n->kid[1], left, right});
    }
    auto* copy = new node(*n);
    copy->kid[at] = insert_into(child, e);
    return copy;
  }

  static const node* replace(const node* n, const entry& e) {
    auto* copy = new node(*n);
    int i = 0;
    for (; i < n->keys; ++i) {
      int c = lib::compare(e.key, n->e[i]->key);
      if (c == 0) {
        copy->e[i] = new entry(e);
        return copy;
      }
      if (c < 0) break;
    }
    copy->kid[i] = replace(n->kid[i], e);
    return copy;
  }

  template <class F>
  static void visit(const node* n, F& f) {
    if (!n) return;
    for (int i = 0; i < n->keys; ++i) {
      visit(n->kid[i], f);
      f(n->e[i]->key, n->e[i]->value);
    }
    visit(n->kid[n->keys], f);
  }

  const node* root_ = nullptr;
  std::size_t size_ = 0;
};

template <class K, class V>
struct Describe<map<K, V>> {
  using node = typename map<K, V>::node;

  static const TypeDesc* type() {
    return intern_type(TypeDesc::Kind::plain, "tree234", "tree234", {type_of<K>(), type_of<V>()});
  }
  static int compare(const map<K, V>& a, const map<K, V>& b) { return compare_nodes(a.root(), b.root()); }
  static bool equals(const map<K, V>& a, const map<K, V>& b) { return compare_nodes(a.root(), b.root(), true) == 0; }
  static void term(TermSink& s, const map<K, V>& m) { term_node(s, m.root()); }
  static std::string functor(const map<K, V>& m) { return node_functor(m.root()); }

  static constexpr std::string_view names[4] = {"empty", "two", "three", "four"};

  static std::string node_functor(const node* n) {
    if (!n) return "empty";
    return std::string(names[n->keys]) + "/" + std::to_string(3 * n->keys + 1);
  }

  // Trees compare as their terms: constructor first (empty < two < three < four), then the
  // fields from the left (keys and values alternating, then the subtrees).
  static int compare_nodes(const node* a, const node* b, bool equality = false) {
    int ka = a ? a->keys : 0;
    int kb = b ? b->keys : 0;
    if (ka != kb) return ka < kb ? -1 : 1;
    if (!a) return 0;
    for (int i = 0; i < ka; ++i) {
      if (equality) {
        if (!lib::equals(a->e[i]->key, b->e[i]->key) || !lib::equals(a->e[i]->value, b->e[i]->value)) return 1;
      } else {
        if (int r = lib::compare(a->e[i]->key, b->e[i]->key)) return r;
        if (int r = lib::compare(a->e[i]->value, b->e[i]->value)) return r;
      }
    }
    for (int i = 0; i <= ka; ++i)
      if (int r = compare_nodes(a->kid[i], b->kid[i], equality)) return r;
    return 0;
  }

  static void term_node(TermSink& s, const node* n) {
    if (!n) {
      s.atom("empty");
      return;
    }
    s.open(TermSink::Shape::ctor, names[n->keys], 3 * n->keys + 1);
    for (int i = 0; i < n->keys; ++i) {
      lib::walk_term(s, n->e[i]->key);
      lib::walk_term(s, n->e[i]->value);
    }
    for (int i = 0; i <= n->keys; ++i) term_node(s, n->kid[i]);
    s.close();
  }
};

// The printed form of a map, entry by entry in ascending key order: "<" + "key: value\n" per
// entry, every entry after the first after two blanks, + ">".
class map_text {
 public:
  void entry(std::string_view key, std::string_view value) {
    if (!first_) out_ += "  ";
    first_ = false;
    out_ += key;
    out_ += ": ";
    out_ += value;
    out_ += '\n';
  }
  std::string done() && { return std::move(out_) + ">"; }

 private:
  std::string out_ = "<";
  bool first_ = true;
};

template <printable K, printable V>
struct Print<map<K, V>> {
  static std::string str(const map<K, V>& m) {
    map_text text;
    m.for_each([&](const K& k, const V& v) { text.entry(lib::print(k), lib::print(v)); });
    return std::move(text).done();
  }
};

}  // namespace lib
