#pragma once
// Four 32-bit lanes in one 128-bit register (a GCC and Clang vector
// extension: SSE2 on x86-64, NEON on ARM), for the kernels the compiler does
// not vectorise on its own.

#include <cstdint>
#include <cstring>

namespace reelcraft {

using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));
constexpr int kVectorLanes = 4;

template <class Vector, class T>
Vector loadLanes(const T* from) {
  Vector v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <class Vector, class T>
void storeLanes(T* to, const Vector& v) {
  std::memcpy(to, &v, sizeof v);
}

}  // namespace reelcraft
