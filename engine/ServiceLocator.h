#pragma once
// Platform services by interface type (language, clock, notifications, analytics, haptics,
// audio ...). The app installs the desktop implementations; tests install doubles.

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class ServiceLocator {
public:
    template <class Interface>
    Interface* Set(std::unique_ptr<Interface> service) {
        Interface* raw = service.get();
        const std::type_info& type = typeid(Interface);
        services_[std::type_index(type)] = Holder{std::shared_ptr<void>(std::move(service))};
        Remember(type, raw);
        absent_.clear();
        return raw;
    }
    // The installed service, or nullptr.
    template <class Interface>
    Interface* Get() const {
        const std::type_info& type = typeid(Interface);
        // Components look their services up every frame: the few installed ones are found by
        // the address of their type's record, without the name comparisons of the map, and a
        // type looked up and not found stays absent until the next Set.
        for (const std::type_info* absent : absent_) {
            if (absent == &type)
                return nullptr;
        }
        for (const Known& known : known_) {
            if (known.type == &type)
                return static_cast<Interface*>(known.service);
        }
        auto found = services_.find(std::type_index(type));
        if (found == services_.end()) {
            absent_.push_back(&type);
            return nullptr;
        }
        return static_cast<Interface*>(found->second.service.get());
    }

private:
    struct Holder {
        std::shared_ptr<void> service;
    };
    struct Known {
        const std::type_info* type;
        void* service;
    };
    void Remember(const std::type_info& type, void* service) {
        for (Known& known : known_) {
            if (*known.type == type) {
                known = {&type, service};
                return;
            }
        }
        known_.push_back({&type, service});
    }

    std::map<std::type_index, Holder> services_;
    std::vector<Known> known_;  // each installed service by its type's record
    // Types looked up since the last Set and not installed, by their records. Get is called
    // from the main thread only, like Set.
    mutable std::vector<const std::type_info*> absent_;
};

}  // namespace engine
