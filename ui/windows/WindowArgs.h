#pragma once
// The argument list of a window: untyped values handed unchanged from WindowsManager::Open to the
// window's own Open. What the values mean is each window's business. An empty list and no list at
// all (None) are different things: a window may require a list.
//
//   WindowArgs{}                         an empty list
//   WindowArgs{Action([] { ... }), 3}    a list of two values
//   WindowArgs::None()                   no list
// Copies share the same values, so what reaches the window is the very list the caller made.
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Core::UI::Windows {

// An action without arguments, as windows recognise one in their argument list.
using Action = std::function<void()>;

class WindowArgs {
public:
    WindowArgs() : _values(std::make_shared<const std::vector<std::any>>()) {}
    WindowArgs(std::initializer_list<std::any> values)
        : _values(std::make_shared<const std::vector<std::any>>(values)) {}
    explicit WindowArgs(std::vector<std::any> values)
        : _values(std::make_shared<const std::vector<std::any>>(std::move(values))) {}
    static WindowArgs None() { return WindowArgs(nullptr); }

    bool IsNone() const { return _values == nullptr; }
    // An absent list counts as empty here; IsNone tells the two apart.
    size_t Size() const { return _values ? _values->size() : 0; }
    const std::any& operator[](size_t index) const { return _values->at(index); }
    // True when both name the same list (or both none).
    bool SameListAs(const WindowArgs& other) const { return _values == other._values; }

private:
    explicit WindowArgs(std::nullptr_t) {}
    std::shared_ptr<const std::vector<std::any>> _values;
};

}  // namespace Core::UI::Windows
