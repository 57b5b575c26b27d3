/*
 * Erases the type of a callable into an untyped pointer and a plain function pointer, so that a
 * function which is no template can take any matching callable without an allocation. The
 * constructor stores the callable's address and a captureless lambda that casts it back, and the
 * call operator runs that lambda.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class FunctionRef;

// A callable passed down a call without being copied or owned; it must outlive the reference.
template <class Result, class... Arguments>
class FunctionRef<Result(Arguments...)> {
public:
    // Excluding FunctionRef itself leaves copying to the copy constructor; otherwise a copy could
    // refer to another reference.
    template <class Callable, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
                                                       std::is_invocable_r_v<Result, Callable&, Arguments...>>>
    FunctionRef(Callable&& callable)
        : m_callable(const_cast<std::remove_cvref_t<Callable>*>(std::addressof(callable))),
          m_invoke([](void* target, Arguments... arguments) -> Result {
              return static_cast<Result>(
                  (*static_cast<std::remove_reference_t<Callable>*>(target))(std::forward<Arguments>(arguments)...));
          }) {}

    Result operator()(Arguments... arguments) const {
        return m_invoke(m_callable, std::forward<Arguments>(arguments)...);
    }

private:
    void* m_callable;
    Result (*m_invoke)(void*, Arguments...);
};

}  // namespace platform
