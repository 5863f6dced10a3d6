// Included first in every source of the browser build: what Emscripten 3.1.6's
// libc++ (13) does not have yet, from the compiler's own built-ins.
#pragma once
#ifdef __cplusplus
#include <bit>
#include <type_traits>
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
