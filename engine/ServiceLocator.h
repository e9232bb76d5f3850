#pragma once
// Platform services by interface type (language, clock, notifications, analytics, haptics,
// audio ...). The app installs the desktop implementations; tests install doubles.

#include <map>
#include <memory>
#include <typeindex>

namespace engine {

class ServiceLocator {
public:
    template <class Interface>
    Interface* Set(std::unique_ptr<Interface> service) {
        Interface* raw = service.get();
        services_[std::type_index(typeid(Interface))] =
            Holder{std::shared_ptr<void>(std::move(service))};
        return raw;
    }
    // The installed service, or nullptr.
    template <class Interface>
    Interface* Get() const {
        auto found = services_.find(std::type_index(typeid(Interface)));
        return found == services_.end() ? nullptr
                                        : static_cast<Interface*>(found->second.service.get());
    }

private:
    struct Holder {
        std::shared_ptr<void> service;
    };
    std::map<std::type_index, Holder> services_;
};

}  // namespace engine
