// A list of live actors in creation order. A walk survives the visited actor
// removing itself (or being removed by a shot): removal only marks the actor,
// and the marked ones are dropped when no walk is running.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

struct actor {
  bool removed = false;
};

template <class T>
class actor_list {
 public:
  T& add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    ++live_;
    return *items_.back();
  }

  // Removing an actor that is no longer listed does nothing.
  void remove(T& item) {
    if (item.removed) return;
    item.removed = true;
    --live_;
    if (walking_ == 0) compact();
  }

  void clear() {
    for (auto& item : items_) item->removed = true;
    live_ = 0;
    if (walking_ == 0) compact();
  }

  int size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // Visits every live actor in order, including those added during the walk.
  template <class F>
  void walk(F&& visit) {
    ++walking_;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      T& item = *items_[i];
      if (!item.removed) visit(item);
    }
    if (--walking_ == 0) compact();
  }

  // Read-only view of the live actors, in order.
  template <class F>
  void each(F&& visit) const {
    for (const auto& item : items_)
      if (!item->removed) visit(static_cast<const T&>(*item));
  }

 private:
  void compact() {
    if (static_cast<std::size_t>(live_) == items_.size()) return;
    std::erase_if(items_, [](const std::unique_ptr<T>& item) { return item->removed; });
  }

  std::vector<std::unique_ptr<T>> items_;
  int live_ = 0;
  int walking_ = 0;
};
