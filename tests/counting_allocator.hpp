// SPDX-License-Identifier: MIT
#ifndef TESTS_COUNTING_ALLOCATOR_HPP_
#define TESTS_COUNTING_ALLOCATOR_HPP_

// A stateful allocator that keeps a ledger of everything done through it:
// every block it hands out and takes back, with the ledger of the
// allocator that made it, every value constructed and destroyed through
// it, and an allocation made to fail on request. Copies and rebinds of
// one allocator share its ledger and compare equal; allocators of two
// ledgers compare unequal. Whether it propagates on copy assignment, move
// assignment and swap is its template's to say; a container's copy gets
// an allocator of the ledger's `copies_to`, where that is set. The blocks
// come from the global operator new, or from the ledger's `source`.
//
// An allocator that propagates on all three: counting::Allocator<T, true,
// true, true>; on none (the default): counting::Allocator<T>. Needs no test
// framework, so that the fuzz target can use it too.

#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <type_traits>
#include <utility>

namespace counting {

// Where a ledger's blocks come from, where not from the global operator
// new: a test that needs blocks of its own (at chosen addresses, or out of
// the global heap's sight) supplies one. `take` may throw std::bad_alloc.
class Source {
 public:
  virtual void* take(std::size_t bytes, std::size_t alignment) = 0;
  virtual void give_back(void* block, std::size_t bytes,
                         std::size_t alignment) noexcept = 0;

 protected:
  Source() = default;
  Source(const Source&) = default;
  Source& operator=(const Source&) = default;
  ~Source() = default;
};

// What the allocators of one ledger have done.
struct Ledger {
  std::size_t allocations = 0;    // blocks handed out
  std::size_t deallocations = 0;  // blocks taken back
  std::size_t constructions = 0;  // values constructed through construct()
  std::size_t destructions = 0;   // values destroyed through destroy()
  std::size_t failures = 0;       // allocations made to throw
  // Blocks taken back that this ledger did not hand out, or with another
  // size than they were handed out with.
  std::size_t foreign = 0;
  // The blocks out, each with its size in bytes.
  std::map<const void*, std::size_t> live;
  // The allocation that throws std::bad_alloc, once: 1 is the next one, 0
  // none. Where fail_by_null is set, it returns null instead, as no
  // allocator may: only for what checks for null (sort()'s array).
  std::size_t fail_at = 0;
  bool fail_by_null = false;
  // The ledger of a container's copy (select_on_container_copy_construction);
  // this one where null.
  Ledger* copies_to = nullptr;
  // Where the blocks come from; the global operator new where null.
  Source* source = nullptr;

  // Whether every block handed out came back, each to this ledger.
  [[nodiscard]] bool balanced() const {
    return live.empty() && foreign == 0 && allocations == deallocations;
  }
};

// kOnCopy, kOnMove and kOnSwap: whether it propagates on copy assignment,
// move assignment and swap.
template <typename T, bool kOnCopy = false, bool kOnMove = false,
          bool kOnSwap = false>
class Allocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::bool_constant<kOnCopy>;
  using propagate_on_container_move_assignment = std::bool_constant<kOnMove>;
  using propagate_on_container_swap = std::bool_constant<kOnSwap>;
  using is_always_equal = std::false_type;
  template <typename U>
  struct rebind {
    using other = Allocator<U, kOnCopy, kOnMove, kOnSwap>;
  };

  explicit Allocator(Ledger& ledger) noexcept : ledger_(&ledger) {}
  template <typename U>
  // cppcheck-suppress noExplicitConstructor
  // NOLINTNEXTLINE(google-explicit-constructor): as allocators convert
  Allocator(const Allocator<U, kOnCopy, kOnMove, kOnSwap>& other) noexcept
      : ledger_(other.ledger()) {}

  [[nodiscard]] Ledger* ledger() const noexcept { return ledger_; }

  [[nodiscard]] Allocator select_on_container_copy_construction() const {
    return Allocator(ledger_->copies_to != nullptr ? *ledger_->copies_to
                                                   : *ledger_);
  }

  T* allocate(std::size_t n) {
    if (ledger_->fail_at != 0 && --ledger_->fail_at == 0) {
      ++ledger_->failures;
      if (ledger_->fail_by_null) {
        return nullptr;
      }
      throw std::bad_alloc();
    }
    const std::size_t bytes = n * sizeof(T);
    void* block = nullptr;
    if (ledger_->source != nullptr) {
      block = ledger_->source->take(bytes, alignof(T));
    } else if constexpr (alignof(T) > alignof(std::max_align_t)) {
      block = ::operator new (bytes, std::align_val_t{alignof(T)});
    } else {
      block = ::operator new(bytes);
    }
    ++ledger_->allocations;
    ledger_->live.emplace(block, bytes);
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) noexcept {
    const auto found = ledger_->live.find(block);
    if (found == ledger_->live.end() || found->second != n * sizeof(T)) {
      ++ledger_->foreign;
    } else {
      ledger_->live.erase(found);
    }
    ++ledger_->deallocations;
    if (ledger_->source != nullptr) {
      ledger_->source->give_back(block, n * sizeof(T), alignof(T));
    } else if constexpr (alignof(T) > alignof(std::max_align_t)) {
      ::operator delete (block, std::align_val_t{alignof(T)});
    } else {
      ::operator delete(block);
    }
  }

  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    ++ledger_->constructions;
  }
  template <typename U>
  void destroy(U* at) noexcept {
    at->~U();
    ++ledger_->destructions;
  }

  friend bool operator==(const Allocator& a, const Allocator& b) noexcept {
    return a.ledger_ == b.ledger_;
  }
  friend bool operator!=(const Allocator& a, const Allocator& b) noexcept {
    return a.ledger_ != b.ledger_;
  }

 private:
  Ledger* ledger_;
};

}  // namespace counting

#endif  // TESTS_COUNTING_ALLOCATOR_HPP_
