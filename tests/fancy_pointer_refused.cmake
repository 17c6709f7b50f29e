# SPDX-License-Identifier: MIT
# A list over an allocator whose pointer type is a class of its own is
# refused at compile time, with one message. Run as a script (cmake -P) at
# test time: it writes a unit that makes such a list into WORK, and checks
# it with the compiler CXX and the flags FLAGS (a list), the container's
# headers under INCLUDE. The same unit over an allocator of plain pointers
# must compile, so that the refusal is known to come from the pointer type
# and nothing else; over the fancy pointer it must fail with the message.
foreach(variable CXX INCLUDE WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run with -D${variable}=...")
  endif()
endforeach()

set(message "circular_list: the allocator's pointer type must be a plain pointer (Node*): fancy pointers are not supported")
file(MAKE_DIRECTORY ${WORK})
set(source ${WORK}/fancy_pointer.cpp)
file(WRITE ${source} [=[
// SPDX-License-Identifier: MIT
// A list over an allocator whose pointer is Fancy<T> where FANCY is
// defined, else T*.
#include <cstddef>
#include <memory>

#include <circular_list/list.hpp>

// A pointer that is a class: it holds a plain one.
template <typename T>
class Fancy {
 public:
  Fancy() = default;
  Fancy(std::nullptr_t) {}
  explicit Fancy(T* raw) : raw_(raw) {}
  T& operator*() const { return *raw_; }
  T* operator->() const { return raw_; }
  explicit operator bool() const { return raw_ != nullptr; }
  static Fancy pointer_to(T& object) { return Fancy(&object); }
  T* get() const { return raw_; }
  friend bool operator==(Fancy a, Fancy b) { return a.raw_ == b.raw_; }
  friend bool operator!=(Fancy a, Fancy b) { return a.raw_ != b.raw_; }

 private:
  T* raw_ = nullptr;
};
template <typename T>
T* raw(T* pointer) { return pointer; }
template <typename T>
T* raw(Fancy<T> pointer) { return pointer.get(); }

template <typename T>
struct Allocator {
  using value_type = T;
#if defined(FANCY)
  using pointer = Fancy<T>;
#else
  using pointer = T*;
#endif
  Allocator() = default;
  template <typename U>
  Allocator(const Allocator<U>&) {}
  pointer allocate(std::size_t n) {
    return pointer(std::allocator<T>().allocate(n));
  }
  void deallocate(pointer block, std::size_t n) {
    std::allocator<T>().deallocate(raw(block), n);
  }
  friend bool operator==(Allocator, Allocator) { return true; }
  friend bool operator!=(Allocator, Allocator) { return false; }
};

int main() {
  circular_list::BasicList<int, Allocator<int>> list;
  list.push_back(1);
  return list.front() - 1;
}
]=])

set(check ${CXX} ${FLAGS} -fsyntax-only -I${INCLUDE} ${source})
execute_process(COMMAND ${check} RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "over plain pointers the unit does not compile:\n${output}")
endif()

execute_process(COMMAND ${check} -DFANCY RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "a list over fancy pointers compiles")
endif()
string(FIND "${output}" "${message}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "refused without the message \"${message}\":\n${output}")
endif()
string(REGEX MATCHALL "error:" errors "${output}")
list(LENGTH errors count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "refused with ${count} errors, not the message alone:\n${output}")
endif()
message(STATUS "refused, with the message alone")
