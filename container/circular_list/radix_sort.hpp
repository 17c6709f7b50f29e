// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_RADIX_SORT_HPP_
#define CIRCULAR_LIST_RADIX_SORT_HPP_

// The radix sort of List::sort(): a stable sort of the cells of a ring by
// their 32-bit signed values, which compares no two of them. A cell is
// anything with a `value` and the pointers `next` and `prev`.

#include <cstddef>      // std::size_t
#include <cstdint>      // std::int32_t, std::uint16_t, std::uint32_t, ...
#include <new>          // std::nothrow, for the buffered radix sort's array
#include <type_traits>  // std::is_constant_evaluated

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_NOINLINE

// A lambda always inlined, where GCC would otherwise call one that many
// places use.
#if defined(__GNUC__)
#define CIRCULAR_LIST_INLINE_LAMBDA __attribute__((always_inline))
#else
#define CIRCULAR_LIST_INLINE_LAMBDA
#endif

namespace circular_list::detail {

// The radix sort of long rings, through a temporary array. RadixSort's first
// pass, which walks in from both ends, hands a ring over to it once it has
// taken 2^15 cells from each end without meeting itself. A walk in from
// both ends of the cells not taken counts them; from kMinCells cells on, a
// second walk copies each cell's value and place in memory into the array
// in ring order, two passes by 16-bit digits sort the places there, and one
// walk of the sorted places relinks every cell. Only the two walks follow
// links, as two to four walkers at once (the cells taken already by their
// prev links, which the first pass leaves as they were); the rest reads
// and writes memory in order, or at addresses known ahead, so that the
// cache misses overlap. A place is the cell's distance from a base
// in units of its alignment, 32 bits, so that every cell must lie within
// 2^31 units of the sentinel (16 GB of cells of 8-byte alignment).
//
// The array takes 14 bytes a cell and 512 KB of counts, at most 16 bytes a
// cell from kMinCells on. It is asked for without throwing; where it cannot
// be had, or a cell lies too far, sort() says so and leaves the ring as it
// was, for RadixSort to go on with.
template <typename Cell>
class BufferedRadixSort {
 public:
  static constexpr std::size_t kMinCells = std::size_t{1} << 18;

  // Sorts the ring of `sentinel` if it holds kMinCells cells or more and
  // the array can be had; says whether it did. The first and the last
  // `dealt` cells of the ring have their prev links only; front and back
  // are the first and the last of the cells between, with both links.
  static bool sort(Cell* sentinel, Cell* front, Cell* back,
                   std::size_t dealt) noexcept {
    BufferedRadixSort radix(sentinel);
    return radix.run(front, back, dealt);
  }

 private:
  using Place = std::uint32_t;
  static constexpr std::size_t kDigitValues = std::size_t{1} << 16;
  static constexpr std::uintptr_t kAlign = alignof(Cell);
  static_assert((kAlign & (kAlign - 1)) == 0, "a power of two");
  // Whether a pointer has bits to spare beyond 32 places of kAlign units.
  static constexpr bool kWidePointers = sizeof(std::uintptr_t) * 8 >
                                        32 + (kAlign > 1) + (kAlign > 2) +
                                            (kAlign > 4) + (kAlign > 8) +
                                            (kAlign > 16);

  explicit BufferedRadixSort(Cell* sentinel) noexcept
      : sentinel_(sentinel),
        base_(reinterpret_cast<std::uintptr_t>(sentinel) -
              (kWidePointers ? (std::uintptr_t{1} << 31) * kAlign : 0)) {}

  bool run(Cell* front, Cell* back, std::size_t dealt) noexcept {
    count_cells(front, back);
    dealt_ = dealt;
    n_ += 2 * dealt;
    constexpr std::size_t kCellBytes =
        3 * sizeof(Place) + sizeof(std::uint16_t);
    constexpr std::size_t kCountBytes =
        2 * kDigitValues * sizeof(std::uint32_t);
    // As many as the counts can count and the array's size can say.
    constexpr std::size_t kMostBySize =
        (static_cast<std::size_t>(-1) - kCountBytes) / kCellBytes;
    constexpr std::size_t kMostCounted = std::uint32_t{0xFFFFFFFF};
    constexpr std::size_t kMost =
        kMostBySize < kMostCounted ? kMostBySize : kMostCounted;
    if (n_ < kMinCells || n_ > kMost) {
      return false;
    }
    // 14 n + 512 KB, at most 16 n as n >= 2^18.
    const std::size_t bytes = n_ * kCellBytes + kCountBytes;
    void* const block = ::operator new(bytes, std::nothrow);
    if (block == nullptr) {
      return false;
    }
    auto* const words = static_cast<std::uint32_t*>(block);
    keys_ = words;
    places_ = words + n_;
    moved_ = words + 2 * n_;
    low_counts_ = words + 3 * n_;
    high_counts_ = low_counts_ + kDigitValues;
    highs_ = reinterpret_cast<std::uint16_t*>(high_counts_ + kDigitValues);
    const bool near = gather();
    if (near) {
      relink(sort_places());
    }
    ::operator delete(block);
    return near;
  }

  // Counts the cells from front to back by walking in from both ends until
  // the walkers meet; notes the last cell the front walker reached.
  void count_cells(Cell* front, const Cell* back) noexcept {
    first_ = front;
    last_ = back;
    std::size_t steps = 0;
    for (;;) {
      if (front == back) {
        front_count_ = steps + 1;
        n_ = 2 * steps + 1;
        break;
      }
      if (front->next == back) {
        front_count_ = steps + 1;
        n_ = 2 * steps + 2;
        break;
      }
      front = front->next;
      back = back->prev;
      ++steps;
    }
    middle_ = front;
  }

  [[nodiscard]] Place place(const Cell* cell,
                            std::uintptr_t& wide) const noexcept {
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(cell) - base_;
    wide |= offset;
    return static_cast<Place>(offset / kAlign);
  }
  [[nodiscard]] Cell* cell_at(Place place) const noexcept {
    // The inverse of place(), on the address of a cell that exists.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<Cell*>(base_ +
                                   static_cast<std::uintptr_t>(place) * kAlign);
  }
  static std::uint32_t key(std::int32_t value) noexcept {
    return static_cast<std::uint32_t>(value) ^ 0x80000000U;
  }

  // Copies every cell's key and place to index i of the arrays, i its
  // place in the ring, and counts the keys' digits; says whether every
  // cell lies near enough. The cells dealt: two walkers back, from the
  // last of each end. The cells between: four walkers, forward from the
  // first and from the one after their middle, back from their middle and
  // from their last.
  bool gather() noexcept {
    for (std::size_t v = 0; v < kDigitValues; ++v) {
      low_counts_[v] = 0;
      high_counts_[v] = 0;
    }
    std::uint32_t* const keys = keys_;
    Place* const places = places_;
    std::uint32_t* const low_counts = low_counts_;
    std::uint32_t* const high_counts = high_counts_;
    std::uintptr_t wide = 0;
    // Inlined in the walkers' lock step only; elsewhere put_one().
    const auto put = [&](const Cell* cell, std::size_t i)
                         CIRCULAR_LIST_INLINE_LAMBDA {
                           const std::uint32_t k = key(cell->value);
                           keys[i] = k;
                           places[i] = place(cell, wide);
                           ++low_counts[k & 0xFFFFU];
                           ++high_counts[k >> 16];
                         };
    const std::size_t dealt = dealt_;
    const Cell* cell = first_->prev;
    for (std::size_t i = dealt; i != 0; cell = cell->prev) {
      put_one(cell, --i);
    }
    cell = sentinel_->prev;
    for (std::size_t i = n_; i != n_ - dealt; cell = cell->prev) {
      put_one(cell, --i);
    }
    // The cells between, from index dealt on.
    const std::size_t front_count = front_count_;
    const std::size_t back_count = n_ - 2 * dealt - front_count;
    // Walker a takes [0, a_end), b [a_end, front_count) backwards, c
    // [front_count, c_end), d [c_end, back_count) backwards, from dealt on.
    const std::size_t a_end = dealt + front_count / 2;
    const std::size_t c_end = dealt + front_count + back_count / 2;
    const Cell* a = first_;
    const Cell* b = middle_;
    const Cell* c = middle_->next;
    const Cell* d = last_;
    std::size_t ia = dealt;
    std::size_t ib = dealt + front_count;
    std::size_t ic = ib;
    std::size_t id = dealt + front_count + back_count;
    // The shortest walker's share: a's or c's.
    const std::size_t common =
        front_count / 2 < back_count / 2 ? front_count / 2 : back_count / 2;
    for (std::size_t step = 0; step < common; ++step) {
      put(a, ia++);
      a = a->next;
      put(b, --ib);
      b = b->prev;
      put(c, ic++);
      c = c->next;
      put(d, --id);
      d = d->prev;
    }
    wide_ |= wide;
    for (; ia < a_end; ++ia, a = a->next) {
      put_one(a, ia);
    }
    for (; ib > a_end; b = b->prev) {
      put_one(b, --ib);
    }
    for (; ic < c_end; ++ic, c = c->next) {
      put_one(c, ic);
    }
    for (; id > c_end; d = d->prev) {
      put_one(d, --id);
    }
    if constexpr (kWidePointers) {
      return (wide_ >> 31 >> 1) / kAlign == 0;
    } else {
      return true;
    }
  }

  // What the walkers do with each cell, for the few cells outside their
  // lock step: kept out of line, so that the code is there once.
  CIRCULAR_LIST_NOINLINE void put_one(const Cell* cell,
                                      std::size_t i) noexcept {
    const std::uint32_t k = key(cell->value);
    keys_[i] = k;
    places_[i] = place(cell, wide_);
    ++low_counts_[k & 0xFFFFU];
    ++high_counts_[k >> 16];
  }

  // Sorts the places by the keys: by the low digit, then stably by the
  // high one. Returns the sorted places.
  const Place* sort_places() noexcept {
    const std::size_t n = n_;
    start_at(low_counts_);
    {
      std::uint32_t* const starts = low_counts_;
      const std::uint32_t* const keys = keys_;
      const Place* const places = places_;
      Place* const moved = moved_;
      std::uint16_t* const highs = highs_;
      for_each_index(n, [=](std::size_t i) {
        const std::uint32_t k = keys[i];
        const std::uint32_t to = starts[k & 0xFFFFU]++;
        moved[to] = places[i];
        highs[to] = static_cast<std::uint16_t>(k >> 16);
      });
    }
    start_at(high_counts_);
    std::uint32_t* const starts = high_counts_;
    const std::uint16_t* const highs = highs_;
    const Place* const moved = moved_;
    Place* const out = keys_;  // the keys are not read again
    for_each_index(n,
                   [=](std::size_t i) { out[starts[highs[i]]++] = moved[i]; });
    return out;
  }

  // Calls f(i) for every i below n, in order, four to a loop.
  template <typename F>
  CIRCULAR_LIST_ALWAYS_INLINE static void for_each_index(std::size_t n,
                                                         F f) noexcept {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      f(i);
      f(i + 1);
      f(i + 2);
      f(i + 3);
    }
    for (; i < n; ++i) {
      f(i);
    }
  }

  // Turns counts into the index each digit's first key goes to.
  static void start_at(std::uint32_t* counts) noexcept {
    std::uint32_t start = 0;
    for (std::size_t v = 0; v < kDigitValues; ++v) {
      const std::uint32_t count = counts[v];
      counts[v] = start;
      start += count;
    }
  }

  // Links the cells at the sorted places into the ring in that order.
  void relink(const Place* sorted) const noexcept {
    Cell* const sentinel = sentinel_;
    Cell* before = sentinel;
    for_each_index(n_, [&before, sorted, this](std::size_t i) {
      Cell* const cell = cell_at(sorted[i]);
      before->next = cell;
      cell->prev = before;
      before = cell;
    });
    before->next = sentinel;
    sentinel->prev = before;
  }

  Cell* sentinel_;
  std::uintptr_t base_;
  Cell* first_ = nullptr;       // the first cell not dealt
  const Cell* last_ = nullptr;  // the last cell not dealt
  Cell* middle_ = nullptr;  // the last cell the count's front walker reached
  std::size_t n_ = 0;
  std::size_t dealt_ = 0;    // cells dealt at each end
  std::uintptr_t wide_ = 0;  // every place's offset, or-ed together
  std::size_t front_count_ = 0;
  std::uint32_t* keys_ = nullptr;
  Place* places_ = nullptr;
  Place* moved_ = nullptr;
  std::uint32_t* low_counts_ = nullptr;
  std::uint32_t* high_counts_ = nullptr;
  std::uint16_t* highs_ = nullptr;
};

// A value has four 8-bit digits, read by shifts whatever the machine's byte
// order. Each pass deals the cells out by one digit, lowest first, into 256
// chains, its buckets, and joins the buckets in digit order, which keeps the
// order of the pass before among cells with the same digit; the top digit,
// which holds the sign, is joined from bucket 128 round, so that negative
// values come first. The first pass, which walks in from both ends of the
// ring, also counts the cells under every digit, so that a later pass is
// made only where the cells differ in its digit.
//
// From kFourWalkersFrom cells on, each later pass has kWalkers walkers deal
// stretches of the chain at once, each into buckets of its own that are
// joined walker after walker within a digit, so that the cache misses of
// their walks overlap. A bucket is its first cell and the address of the
// link its next cell goes into, which makes dealing a cell two stores and
// no test; the prev links are set in one more walk at the end.
//
// Stack: the counts, 8 KB, and kWalkers sets of buckets, 4 KB each: 24 KB.
template <typename Cell>
class RadixSort {
 public:
  // Sorts the ring of `sentinel`, which holds one cell or more; linear in
  // their number. The caller sends a ring here from kMinCells on, below
  // which the merge sort takes fewer instructions.
  static constexpr std::size_t kMinCells = 512;

  static CIRCULAR_LIST_CONSTEXPR void sort(Cell* sentinel) noexcept {
    RadixSort radix(sentinel);
    radix.run();
  }

 private:
  CIRCULAR_LIST_CONSTEXPR explicit RadixSort(Cell* sentinel) noexcept
      : sentinel_(sentinel) {}

  // The steps in the order they run. Inlined into sort(), so that the
  // state is addressed from the stack pointer, which leaves the walkers one
  // more register.
  CIRCULAR_LIST_ALWAYS_INLINE CIRCULAR_LIST_CONSTEXPR void run() noexcept {
    sets_[0].clear();
    sets_[1].clear();
    front_ = sentinel_->next;
    back_ = sentinel_->prev;
    if (!deal_from_both_ends(kTurnsBeforeArray)) {
      // cppcheck-suppress knownConditionTrueFalse ; true only before C++20
      if (!constant_evaluated() &&
          BufferedRadixSort<Cell>::sort(sentinel_, front_, back_,
                                        kTurnsBeforeArray)) {
        return;
      }
      deal_from_both_ends(static_cast<std::size_t>(-1));
    }
    count_cells();
    cut(counts_[0], 0, 2);
    concatenate(0, 2);
    pass(1);
    pass(2);
    pass(3);
    link_prevs_in_walks();
  }

 private:
  static constexpr std::size_t kWalkers = 4;
  static constexpr std::size_t kFourWalkersFrom = 8192;
  // Turns of the first pass after which the ring may be long enough for
  // the buffered radix sort, which is then asked.
  static constexpr std::size_t kTurnsBeforeArray = std::size_t{1} << 15;
  static constexpr int kDigits = 4;
  static constexpr std::size_t kBuckets = 256;
  // The bucket of the top digit joined first: the most negative values.
  static constexpr std::size_t kFirstSignBucket = 128;

  // The buckets of one walker. Bucket v is empty exactly when hole[v] is
  // &first[v]; joining the buckets empties them again.
  struct Buckets {
    Cell** hole[kBuckets];
    Cell* first[kBuckets];

    CIRCULAR_LIST_CONSTEXPR void clear() noexcept {
      for (std::size_t v = 0; v < kBuckets; ++v) {
        hole[v] = &first[v];
      }
    }
    [[nodiscard]] CIRCULAR_LIST_CONSTEXPR bool holds(
        std::size_t v) const noexcept {
      return hole[v] != &first[v];
    }
  };

  // The cells a walker takes in a pass: count of them from first on.
  struct Stretch {
    Cell* first;
    std::size_t count;
  };

  // Digit d of a value; the top one is read as it stands, and joined from
  // kFirstSignBucket round.
  static CIRCULAR_LIST_CONSTEXPR std::size_t digit(std::int32_t value,
                                                   int d) noexcept {
    const std::size_t key = static_cast<std::uint32_t>(value);
    return (key >> (8 * d)) & 0xFFU;
  }

  // Where the byte of digit d lies in a value, on a machine whose byte
  // order is known here, so that a later pass reads it with one load.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  static constexpr bool kDigitsAreBytes = sizeof(std::int32_t) == 4;
  static constexpr std::size_t byte_of(int d) noexcept {
    return static_cast<std::size_t>(d);
  }
#elif defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  static constexpr bool kDigitsAreBytes = sizeof(std::int32_t) == 4;
  static constexpr std::size_t byte_of(int d) noexcept {
    return static_cast<std::size_t>(3 - d);
  }
#else
  static constexpr bool kDigitsAreBytes = false;
  static constexpr std::size_t byte_of(int d) noexcept {
    return static_cast<std::size_t>(d);
  }
#endif
  // The byte at `offset` in cell's value: a digit, where kDigitsAreBytes.
  // Not for constant evaluation.
  static std::size_t byte_at(const Cell* cell, std::size_t offset) noexcept {
    const auto* const bytes = static_cast<const unsigned char*>(
        static_cast<const void*>(&cell->value));
    return bytes[offset];
  }

  // Puts cell at the end of bucket v; returns the cell that followed it.
  static CIRCULAR_LIST_CONSTEXPR Cell* append(Buckets& buckets, Cell* cell,
                                              std::size_t v) noexcept {
    Cell* const following = cell->next;
    Cell**& hole = buckets.hole[v];
    *hole = cell;
    hole = &cell->next;
    return following;
  }
  // Puts cell at the end of its bucket by digit d; returns the cell that
  // followed it.
  static CIRCULAR_LIST_CONSTEXPR Cell* place(Buckets& buckets, Cell* cell,
                                             int d) noexcept {
    return append(buckets, cell, digit(cell->value, d));
  }
  // Puts cell at the front of its bucket by the lowest digit.
  static CIRCULAR_LIST_CONSTEXPR void place_first(Buckets& buckets,
                                                  Cell* cell) noexcept {
    const std::size_t v = digit(cell->value, 0);
    Cell**& hole = buckets.hole[v];
    if (hole == &buckets.first[v]) {
      hole = &cell->next;
    } else {
      cell->next = buckets.first[v];
    }
    buckets.first[v] = cell;
  }

  // The first pass walks in from both ends at once, which halves the time
  // its cache misses take: the front walker appends its cells to its
  // buckets, the back walker puts its own at the front of its buckets, so
  // that both keep the order of the ring. It counts every digit of every
  // cell. Takes a cell from each end a turn, from front_ and back_ on, for
  // at most `turns` turns; says whether it took them all, and else leaves
  // front_ and back_ the first and the last cells not taken.
  CIRCULAR_LIST_CONSTEXPR bool deal_from_both_ends(std::size_t turns) noexcept {
    std::size_t(&counts)[kDigits][kBuckets] = counts_;
    const auto count = [&counts](const Cell* cell) {
      const std::int32_t value = cell->value;
      ++counts[0][digit(value, 0)];
      ++counts[1][digit(value, 1)];
      ++counts[2][digit(value, 2)];
      ++counts[3][digit(value, 3)];
    };
    Buckets* const sets = sets_;
    Cell* front = front_;
    Cell* back = back_;
    for (; turns != 0; --turns) {
      count(front);
      Cell* const after_front = place(sets[0], front, 0);
      if (front == back) {
        return true;
      }
      front = after_front;
      Cell* const before_back = back->prev;
      count(back);
      place_first(sets[1], back);
      if (front == back) {
        return true;
      }
      back = before_back;
    }
    front_ = front;
    back_ = back;
    return false;
  }

  // How many cells there are, and so how many walkers the later passes
  // take, whose buckets are emptied for them.
  CIRCULAR_LIST_CONSTEXPR void count_cells() noexcept {
    std::size_t n = 0;
    for (const std::size_t under : counts_[0]) {
      // cppcheck-suppress useStlAlgorithm ; <numeric> for one sum is not
      // worth what it costs every consumer to compile
      n += under;
    }
    n_ = n;
    walkers_ = n >= kFourWalkersFrom ? kWalkers : 1;
    for (std::size_t w = 2; w < walkers_; ++w) {
      sets_[w].clear();
    }
  }

  // One pass by digit d, unless every cell has the same one.
  CIRCULAR_LIST_CONSTEXPR void pass(int d) noexcept {
    const std::size_t(&counts)[kBuckets] = counts_[d];
    if (counts[digit(sentinel_->next->value, d)] == n_) {
      return;
    }
    deal(d);
    const std::size_t from = d + 1 == kDigits ? kFirstSignBucket : 0;
    cut(counts, from, walkers_);
    concatenate(from, walkers_);
  }

  // Calls step(w, cell) for every cell of each walker's stretch, in order;
  // a step returns the cell after its own. Each walker first takes what its
  // stretch has over the shortest one, then all go on in lock step; with
  // one walker, the others' stretches are empty and the first takes all.
  // The walkers' cells are named variables, not an array, so that they
  // stay in registers.
  template <typename Step>
  CIRCULAR_LIST_CONSTEXPR void walk(Step step) const noexcept {
    const Stretch* const stretches = stretches_;
    std::size_t common = stretches[0].count;
    for (std::size_t w = 1; w < kWalkers; ++w) {
      common = stretches[w].count < common ? stretches[w].count : common;
    }
    Cell* at[kWalkers] = {};
    for (std::size_t w = 0; w < kWalkers; ++w) {
      Cell* cell = stretches[w].first;
      for (std::size_t left = stretches[w].count - common; left != 0; --left) {
        cell = step(w, cell);
      }
      at[w] = cell;
    }
    Cell* a = at[0];
    Cell* b = at[1];
    Cell* c = at[2];
    Cell* d = at[3];
    for (std::size_t left = common; left != 0; --left) {
      a = step(0, a);
      b = step(1, b);
      c = step(2, c);
      d = step(3, d);
    }
  }

  // Each walker deals its stretch into its own buckets by digit d: at run
  // time, where it can, by reading the digit's byte, one load whatever the
  // digit, so that one body serves every pass.
  CIRCULAR_LIST_NOINLINE CIRCULAR_LIST_CONSTEXPR void deal(int d) noexcept {
    // The buckets by pointer, not the object by reference: GCC then folds
    // each walker's offset into its addresses.
    Buckets* const sets = sets_;
    // cppcheck-suppress knownConditionTrueFalse ; true only before C++20
    if (kDigitsAreBytes && !constant_evaluated()) {
      const std::size_t offset = byte_of(d);
      walk([sets, offset](std::size_t w, Cell* cell) {
        return append(sets[w], cell, byte_at(cell, offset));
      });
    } else {
      walk([sets, d](std::size_t w, Cell* cell) {
        return place(sets[w], cell, d);
      });
    }
  }

  // Cuts the chain that concatenate() will make of the first `filled` sets of
  // buckets (two after the first pass, which walks from both ends, else one
  // a walker), from bucket `from` round, into `walkers_` stretches
  // of about n / walkers_ cells each, at bucket boundaries. The first
  // stretch begins where the chain does, which concatenate() sets.
  CIRCULAR_LIST_CONSTEXPR void cut(const std::size_t (&counts)[kBuckets],
                                   std::size_t from,
                                   std::size_t filled) noexcept {
    Stretch* const stretches = stretches_;
    for (std::size_t w = 0; w < kWalkers; ++w) {
      stretches[w] = Stretch{nullptr, 0};
    }
    const std::size_t walkers = walkers_;
    if (walkers == 1) {
      stretches[0].count = n_;
      return;
    }
    const std::size_t share = n_ / walkers;
    std::size_t done = 0;
    std::size_t w = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
      const std::size_t v = (from + i) % kBuckets;
      if (counts[v] == 0) {
        continue;
      }
      // A stretch ends before the bucket that would take it further past
      // its share than it falls short without it; the last walker takes all
      // that is left, however many cells the last buckets hold.
      if (w + 1 < walkers && 2 * done + counts[v] > 2 * (w + 1) * share) {
        ++w;
        for (std::size_t k = 0; k < filled; ++k) {
          if (sets_[k].holds(v)) {
            stretches[w].first = sets_[k].first[v];
            break;
          }
        }
      }
      stretches[w].count += counts[v];
      done += counts[v];
    }
  }

  // Joins the first `filled` sets of buckets after the sentinel,
  // digit by digit from bucket `from` round, walker after walker within a
  // digit, ends the chain at the sentinel, and leaves the buckets empty.
  CIRCULAR_LIST_CONSTEXPR void concatenate(std::size_t from,
                                           std::size_t filled) noexcept {
    Cell** hole = &sentinel_->next;
    for (std::size_t i = 0; i < kBuckets; ++i) {
      const std::size_t v = (from + i) % kBuckets;
      for (std::size_t k = 0; k < filled; ++k) {
        Buckets& bucket = sets_[k];
        if (bucket.holds(v)) {
          *hole = bucket.first[v];
          hole = bucket.hole[v];
          bucket.hole[v] = &bucket.first[v];
        }
      }
    }
    *hole = sentinel_;
    stretches_[0].first = sentinel_->next;
  }

  // The prev links: each cell's for the cell after it, the last one's for
  // the sentinel.
  CIRCULAR_LIST_CONSTEXPR void link_prevs_in_walks() const noexcept {
    sentinel_->next->prev = sentinel_;
    const auto link_prev = [](std::size_t /*w*/, Cell* cell) {
      Cell* const following = cell->next;
      following->prev = cell;
      return following;
    };
    walk(link_prev);
  }

  static CIRCULAR_LIST_CONSTEXPR bool constant_evaluated() noexcept {
#if defined(__cpp_lib_is_constant_evaluated)
    return std::is_constant_evaluated();
#else
    return false;
#endif
  }

  Cell* sentinel_;
  Cell* front_ = nullptr;  // the first cell the first pass has not taken
  Cell* back_ = nullptr;   // and the last
  std::size_t n_ = 0;
  std::size_t walkers_ = 1;
  std::size_t counts_[kDigits][kBuckets] = {};
  Buckets sets_[kWalkers];
  Stretch stretches_[kWalkers] = {};
};

}  // namespace circular_list::detail

#undef CIRCULAR_LIST_INLINE_LAMBDA

#endif  // CIRCULAR_LIST_RADIX_SORT_HPP_
