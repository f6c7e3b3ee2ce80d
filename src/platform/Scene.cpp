// Scene ownership and lifecycle: building, creation hooks, switching on and off, destruction.
#include "platform/Scene.h"

#include <algorithm>
#include <limits>

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() { destroy_all(); }

GameObject& Scene::create_object(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  clocks_.hierarchy_changed();
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->transform_.children_.push_back(&ref);
  } else {
    roots_.push_back(&ref);
  }
  return ref;
}

void Scene::end_build(GameObject* root) {
  if (--building_ > 0) return;
  if (root) awaken(*root);
}

void Scene::awaken(GameObject& root) { bring_alive(root, false); }

void Scene::bring_alive(GameObject& root, bool enable_created) {
  std::vector<GameObject*> order;
  root.visit_depth_first(false, [&](GameObject& o) {
    order.push_back(&o);
    return true;
  });
  for (GameObject* o : order) {
    if (!object_alive(o->instance_id()) || !o->active_in_hierarchy()) continue;
    // Index walk: a creation hook may add components to its own object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroy_pending_) continue;
      if (!c->created_) {
        c->created_ = true;
        c->on_create();
      } else if (!enable_created) {
        continue;
      }
      if (c->enabled_ && !c->destroy_pending_ && o->active_in_hierarchy()) c->on_enable();
    }
  }
}

void Scene::carry_walks(GameObject& root, std::uint64_t before) {
  if (clocks_.hierarchy != before + 1) return;
  // Every component, switched on or not: switching changes which objects are live, not which
  // components there are.
  if (all_in_order_.at == before) all_in_order_.at = before + 1;
  auto has = [&root](bool (*counts)(const Component&)) {
    bool found = false;
    root.look_depth_first(true, [&](GameObject& o) {
      for (auto& c : o.components_)
        if (counts(*c)) found = true;
      return !found;
    });
    return found;
  };
  for (auto* walks : {&by_type_, &first_of_type_})
    for (auto& [type, walk] : *walks)
      if (walk.at == before && walk.counts && !has(walk.counts)) walk.at = before + 1;
  if (live_ && live_at_ == before && splice_live(root)) live_at_ = before + 1;
}

namespace {
// Where an object stands in hierarchy order: its index among the roots, then among its parent's
// children at each level down. An ancestor's key is a prefix of its descendants', and compares less.
std::vector<std::size_t> order_key(const GameObject& o, const std::vector<GameObject*>& roots) {
  std::vector<std::size_t> key;
  for (const GameObject* at = &o; at;) {
    const GameObject* parent = at->transform().parent();
    const auto& siblings = parent ? parent->transform().children() : roots;
    key.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    at = parent;
  }
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

bool Scene::splice_live(GameObject& root) {
  GameObject* parent = root.transform_.parent_;
  // Under a switched-off parent nothing beneath root was live before or is now.
  if (parent && !parent->active_in_hierarchy()) return true;
  // The components root's part of the hierarchy has while root is on: a run of the list, in order.
  std::vector<Component*> part;
  auto gather = [&](auto& self, GameObject& o) -> void {
    if (&o != &root && !o.active_) return;
    for (auto& c : o.components_) part.push_back(c.get());
    for (GameObject* k : o.transform_.children_) self(self, *k);
  };
  gather(gather, root);
  if (part.empty()) return true;
  // The run starts at the first live component that does not come before root.
  const std::vector<std::size_t> at = order_key(root, roots_);
  auto first = std::partition_point(live_->begin(), live_->end(), [&](const Component* c) {
    const std::vector<std::size_t> k = order_key(*c->owner_, roots_);
    return std::lexicographical_compare(k.begin(), k.end(), at.begin(), at.end());
  });
  const auto index = first - live_->begin();
  if (root.active_) {
    if (live_.use_count() > 1) live_ = std::make_shared<std::vector<Component*>>(*live_);
    live_->insert(live_->begin() + index, part.begin(), part.end());
  } else {
    // Anything but the run expected there means the list is not what it should be: walk afresh.
    if (static_cast<std::size_t>(live_->end() - first) < part.size() || !std::equal(part.begin(), part.end(), first))
      return false;
    if (live_.use_count() > 1) live_ = std::make_shared<std::vector<Component*>>(*live_);
    live_->erase(live_->begin() + index, live_->begin() + index + static_cast<std::ptrdiff_t>(part.size()));
  }
  return true;
}

void Scene::on_active_changed(GameObject& root, bool was_active) {
  if (!was_active) {
    // Switched on: create what was never created, then enable the rest.
    bring_alive(root, true);
  } else {
    // Switched off: everything beneath that was live is disabled and its routines end.
    std::vector<GameObject*> order;
    root.visit_depth_first(true, [&](GameObject& o) {
      order.push_back(&o);
      return true;
    });
    for (GameObject* o : order) {
      // Objects that were already off under an active parent stay untouched.
      bool was_live = o->active_;
      for (GameObject* p = o->transform_.parent_; p && p != &root; p = p->transform_.parent_)
        if (!p->active_) was_live = false;
      if (o == &root) was_live = true;
      if (!was_live) continue;
      for (auto& c : o->components_) {
        engine_.stop_all_routines(*c);
        if (c->created_ && c->enabled_ && !c->destroy_pending_) c->on_disable();
      }
    }
  }
}

GameObject* Scene::find_with_tag(std::string_view tag) {
  GameObject* found = nullptr;
  look_at_objects(false, [&](GameObject& o) {
    if (o.tag == tag && !o.destroy_pending_) found = &o;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) {
  std::vector<GameObject*> out;
  look_at_objects(false, [&](GameObject& o) {
    if (o.tag == tag && !o.destroy_pending_) out.push_back(&o);
    return true;
  });
  return out;
}

GameObject* Scene::find(std::string_view name, bool include_inactive) {
  GameObject* found = nullptr;
  look_at_objects(include_inactive, [&](GameObject& o) {
    if (o.name == name && !o.destroy_pending_) found = &o;
    return found == nullptr;
  });
  return found;
}

std::vector<Component*> Scene::walk_components(bool include_inactive) {
  std::vector<Component*> out;
  look_at_objects(include_inactive, [&](GameObject& o) {
    for (auto& c : o.components_) out.push_back(c.get());
    return true;
  });
  return out;
}

std::vector<Component*> Scene::components_in_order(bool include_inactive) {
  if (!include_inactive) return *live_components();
  Walk& walk = all_in_order_;
  if (walk.at != clocks_.hierarchy) {
    walk.found.clear();
    for (Component* c : walk_components(true)) walk.found.push_back(c);
    walk.at = clocks_.hierarchy;
  }
  std::vector<Component*> out;
  out.reserve(walk.found.size());
  for (void* c : walk.found) out.push_back(static_cast<Component*>(c));
  if constexpr (kCheckCaches)
    if (out != walk_components(true)) cache_mismatch("scene search", "every component in order");
  return out;
}

std::shared_ptr<const std::vector<Component*>> Scene::live_components() {
  if (live_ && live_at_ == clocks_.hierarchy) {
    if constexpr (kCheckCaches)
      if (*live_ != walk_components(false)) cache_mismatch("scene search", "the live components");
    return live_;
  }
  // The old list is refilled in place only when no walk still holds it.
  if (!live_ || live_.use_count() > 1) live_ = std::make_shared<std::vector<Component*>>();
  live_->clear();
  look_at_objects(false, [&](GameObject& o) {
    for (auto& c : o.components_) live_->push_back(c.get());
    return true;
  });
  live_at_ = clocks_.hierarchy;
  return live_;
}

void Scene::destroy(GameObject& obj, double at_time) {
  pending_objects_.push_back({Ref<GameObject>(&obj), at_time});
}

void Scene::destroy(Component& c) {
  if (c.destroy_pending_) return;
  pending_components_.push_back(Ref<Component>(&c));
}

double Scene::next_destroy_time(double now) const {
  if (!pending_components_.empty()) return now;
  double next = std::numeric_limits<double>::infinity();
  for (const auto& p : pending_objects_)
    if (p.obj) next = std::min(next, p.at);
  return next;
}

void Scene::flush_destroyed(double now) {
  // Components first: their objects may still be needed by other hooks this frame.
  auto comps = std::move(pending_components_);
  pending_components_.clear();
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroy_pending_) continue;
    GameObject& o = c->game_object();
    engine_.stop_all_routines(*c);
    engine_.cancel_calls(*c, {});
    if (c->created_ && c->enabled_ && o.active_in_hierarchy()) c->on_disable();
    c->destroy_pending_ = true;
    clocks_.hierarchy_changed();
    if (c->created_) c->on_destroy();
    auto& v = o.components_;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
  }
  std::vector<PendingDestroy> keep;
  auto due = std::move(pending_objects_);
  pending_objects_.clear();
  for (auto& p : due) {
    if (!p.obj) continue;
    if (p.at > now + 1e-6) {
      keep.push_back(p);
      continue;
    }
    destroy_now(*p.obj);
  }
  for (auto& k : keep) pending_objects_.push_back(k);
}

void Scene::destroy_now(GameObject& obj) {
  // Depth first, children before parents; every hook sees a consistent hierarchy.
  std::vector<GameObject*> order;
  obj.visit_depth_first(true, [&](GameObject& o) {
    order.push_back(&o);
    return true;
  });
  for (GameObject* o : order) o->destroy_pending_ = true;
  clocks_.hierarchy_changed();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    bool live = o->active_in_hierarchy();
    for (auto& c : o->components_) {
      engine_.stop_all_routines(*c);
      if (c->created_ && c->enabled_ && live && !c->destroy_pending_) c->on_disable();
    }
    for (auto& c : o->components_) {
      if (c->destroy_pending_) continue;
      c->destroy_pending_ = true;
      clocks_.hierarchy_changed();
      if (c->created_) c->on_destroy();
    }
  }
  if (GameObject* parent = obj.transform_.parent_) {
    auto& kids = parent->transform_.children_;
    kids.erase(std::remove(kids.begin(), kids.end(), &obj), kids.end());
  } else {
    remove_root(&obj);
  }
  clocks_.hierarchy_changed();
  // Only this walk marks objects, so the marked ones are exactly `order`: one pass frees them all
  // instead of a search of the whole scene for each.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return p->destroy_pending_; }),
                 objects_.end());
}

void Scene::destroy_all() {
  auto roots = roots_;
  for (GameObject* r : roots)
    if (object_alive(r->instance_id())) destroy_now(*r);
  objects_.clear();
  roots_.clear();
  pending_objects_.clear();
  pending_components_.clear();
}

void Scene::remove_root(GameObject* o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  clocks_.hierarchy_changed();
}
void Scene::add_root(GameObject* o) {
  roots_.push_back(o);
  clocks_.hierarchy_changed();
}

void Scene::unregister_collider(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}
BoxIndex& Scene::box_index() {
  if (!box_index_) box_index_ = std::make_unique<BoxIndex>(clocks_);
  return *box_index_;
}

void Scene::unregister_collider(Collider2D* c) {
  colliders2d_.erase(std::remove(colliders2d_.begin(), colliders2d_.end(), c), colliders2d_.end());
}

}  // namespace engine
