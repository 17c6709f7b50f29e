// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_RADIX_SORT_HPP_
#define CIRCULAR_LIST_RADIX_SORT_HPP_

// The radix sort of sort(): a stable sort of the cells of a ring by their
// integer values, which compares no two of them. A cell is anything with a
// `value` of an integer type and the pointers `next` and `prev`.

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint16_t, std::uint32_t, std::uint64_t, ...
#include <type_traits>  // std::make_unsigned_t, std::is_signed_v

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_NOINLINE

namespace circular_list::detail {

// A value has an 8-bit digit for each of its bytes. Each pass deals the
// cells out by one digit, lowest first, into 256 chains, its buckets, and
// joins the buckets in digit order, which keeps the order of the pass
// before among cells with the same digit; a signed type's top digit, which
// holds the sign, is joined from bucket 128 round, so that negative values
// come first. The first pass walks in from both ends of the ring, which
// halves the time its cache misses take, and counts the cells under every
// digit, so that a later pass is made only where the cells differ in its
// digit.
//
// The later digits are sorted one of two ways. Once the first pass has
// dealt asks_after cells without meeting itself, it stops, and a walk in
// from both ends counts the cells it has not dealt. A ring of
// buffered_from cells or more is then sorted through a temporary array,
// where one can be had and every cell lies near enough: one walk copies
// each cell's key and place in memory into the array in ring order (the
// cells dealt already by their prev links, which dealing leaves as they
// were), a pass by each 16-bit digit of the keys sorts the places there,
// and one walk of the sorted places relinks every cell. Else the first
// pass goes on where it stopped, and each later pass relinks the cells by
// its digit, as the first did.
//
// Each walk after the first pass is made by kWalkers walkers at once from
// four_walkers_from cells on, each over a stretch of the chain the pass
// before made, so that the cache misses of their walks overlap; a pass
// that relinks has each walker deal into buckets of its own, joined walker
// after walker within a digit. A bucket is its first cell and the address
// of the link its next cell goes into, which makes dealing a cell two
// stores and no test; the prev links are set in one more walk at the end.
// A pass that relinks reads its digit as the byte it is in, where the
// machine's byte order is known, so that one load reads any digit.
//
// Stack: the counts, 1 KB a byte of the value, and kWalkers sets of
// buckets, 4 KB each on 64 bits: at most 24 KB. The array takes, a cell,
// its key, its place, the place and the rest of its key once moved (14
// bytes for values of 32 bits, 24 of 64, 12 of 16 or 8), and 256 KB of
// counts a 16-bit digit; it comes from `memory`, which gives it without
// throwing or says it cannot.
template <typename Cell>
class RadixSort {
  using Value = typename Cell::value_type;

 public:
  static constexpr std::size_t kWalkers = 4;
  // The most cells the counts can count: past them, only one walker walks
  // and no pass is left out.
  static constexpr std::size_t kMostCounted = 0xFFFFFFFF;

  // Sorts the ring of `sentinel`, which holds at least one cell; linear in
  // their number. The thresholds, in cells, are the caller's (sort.hpp).
  template <typename Memory>
  static CIRCULAR_LIST_CONSTEXPR void sort(Cell* sentinel, Memory& memory,
                                           std::size_t four_walkers_from,
                                           std::size_t asks_after,
                                           std::size_t buffered_from) noexcept {
    RadixSort radix(sentinel);
    radix.run(memory, four_walkers_from, asks_after, buffered_from);
  }

 private:
  using Key = std::make_unsigned_t<Value>;
  using Count = std::uint32_t;
  static constexpr std::size_t kDigits = sizeof(Value);
  static constexpr std::size_t kBuckets = 256;
  // The bucket of the top digit joined first: the most negative values.
  static constexpr std::size_t kFirstTopBucket =
      std::is_signed_v<Value> ? 128 : 0;

  // cppcheck-suppress uninitMemberVarPrivate ; run() clears what it uses
  CIRCULAR_LIST_CONSTEXPR explicit RadixSort(Cell* sentinel) noexcept
      : sentinel_(sentinel) {}

  // The steps in the order they run. Inlined into sort(), so that the
  // state is addressed from the stack pointer, which leaves the walkers one
  // more register.
  template <typename Memory>
  CIRCULAR_LIST_ALWAYS_INLINE CIRCULAR_LIST_CONSTEXPR void run(
      Memory& memory, std::size_t four_walkers_from, std::size_t asks_after,
      std::size_t buffered_from) noexcept {
    sets_[0].clear();
    sets_[1].clear();
    front_ = sentinel_->next;
    back_ = sentinel_->prev;
    if (!deal_from_both_ends(asks_after / 2)) {
      // cppcheck-suppress knownConditionTrueFalse ; true only before C++20
      if (kDigits > 1 && !constant_evaluated() &&
          ArrayPasses::sort(*this, memory, buffered_from)) {
        return;
      }
      deal_from_both_ends(static_cast<std::size_t>(-1));
    }
    walkers_ = n_ >= four_walkers_from && n_ <= kMostCounted ? kWalkers : 1;
    for (std::size_t w = 2; w < walkers_; ++w) {
      sets_[w].clear();
    }
    const std::size_t from = kDigits == 1 ? kFirstTopBucket : 0;
    cut(counts_[0], from, 2);
    concatenate(from, 2);
    for (std::size_t d = 1; d < kDigits; ++d) {
      pass(d);
    }
    link_prevs_in_walks();
  }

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

  // The cells a walker takes in a walk: count of them from first on.
  struct Stretch {
    Cell* first;
    std::size_t count;
  };

  // Digit d of a value; the top one is read as it stands, and joined from
  // kFirstTopBucket round.
  static CIRCULAR_LIST_CONSTEXPR std::size_t digit(Value value,
                                                   std::size_t d) noexcept {
    // Shifted as a word at least as wide as size_t, which saves widening
    // each digit after the shift.
    using Word = std::common_type_t<std::size_t, Key>;
    return static_cast<std::size_t>((Word{static_cast<Key>(value)} >> (8 * d)) &
                                    0xFFU);
  }

  // Where the byte of digit d lies in a value, on a machine whose byte
  // order is known here.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  static constexpr bool kDigitsAreBytes = true;
  static constexpr std::size_t byte_of(std::size_t d) noexcept { return d; }
#elif defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  static constexpr bool kDigitsAreBytes = true;
  static constexpr std::size_t byte_of(std::size_t d) noexcept {
    return kDigits - 1 - d;
  }
#else
  static constexpr bool kDigitsAreBytes = false;
  static constexpr std::size_t byte_of(std::size_t d) noexcept { return d; }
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
  // Puts cell at the front of bucket v.
  static CIRCULAR_LIST_CONSTEXPR void prepend(Buckets& buckets, Cell* cell,
                                              std::size_t v) noexcept {
    Cell**& hole = buckets.hole[v];
    if (hole == &buckets.first[v]) {
      hole = &cell->next;
    } else {
      cell->next = buckets.first[v];
    }
    buckets.first[v] = cell;
  }

  // The first pass: a walker from the front appends its cells to its
  // buckets, a walker from the back puts its own at the front of its
  // buckets, so that both keep the order of the ring. It counts the cells,
  // and every digit of every cell (the digits' counts wrap past
  // kMostCounted cells, and a pass by a digit that every cell shares is
  // then made all the same). Takes a cell from each end a turn, from front_
  // and back_ on, for at most `turns` turns; says whether it took them all,
  // and else leaves front_ and back_ the first and the last cells not
  // taken.
  CIRCULAR_LIST_CONSTEXPR bool deal_from_both_ends(std::size_t turns) noexcept {
    Count(&counts)[kDigits][kBuckets] = counts_;
    // Counts the cell's digits and returns the lowest.
    const auto count = [&counts](const Cell* cell) {
      const Value value = cell->value;
      for (std::size_t d = 0; d < kDigits; ++d) {
        ++counts[d][digit(value, d)];
      }
      return digit(value, 0);
    };
    Buckets* const sets = sets_;
    Cell* front = front_;
    Cell* back = back_;
    for (std::size_t left = turns; left != 0; --left) {
      Cell* const after_front = append(sets[0], front, count(front));
      if (front == back) {
        n_ += 2 * (turns - left) + 1;
        return true;
      }
      front = after_front;
      Cell* const before_back = back->prev;
      prepend(sets[1], back, count(back));
      if (front == back) {
        n_ += 2 * (turns - left) + 2;
        return true;
      }
      back = before_back;
    }
    n_ += 2 * turns;
    front_ = front;
    back_ = back;
    return false;
  }

  // One pass by digit d, unless every cell has the same one.
  CIRCULAR_LIST_CONSTEXPR void pass(std::size_t d) noexcept {
    const Count(&counts)[kBuckets] = counts_[d];
    if (counts[digit(sentinel_->next->value, d)] == n_) {
      return;
    }
    deal(d);
    const std::size_t from = d + 1 == kDigits ? kFirstTopBucket : 0;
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
  // digit.
  CIRCULAR_LIST_NOINLINE CIRCULAR_LIST_CONSTEXPR void deal(
      std::size_t d) noexcept {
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
        return append(sets[w], cell, digit(cell->value, d));
      });
    }
  }

  // Cuts the chain that concatenate() will make of the first `filled` sets
  // of buckets (two after the first pass, which walks from both ends, else
  // one a walker), from bucket `from` round, into `walkers_` stretches of
  // about n / walkers_ cells each, at bucket boundaries. The first stretch
  // begins where the chain does, which concatenate() sets.
  CIRCULAR_LIST_CONSTEXPR void cut(const Count (&counts)[kBuckets],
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

  // Joins the first `filled` sets of buckets after the sentinel, digit by
  // digit from bucket `from` round, walker after walker within a digit,
  // ends the chain at the sentinel, and leaves the buckets empty.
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
    walk([](std::size_t /*w*/, Cell* cell) {
      Cell* const following = cell->next;
      following->prev = cell;
      return following;
    });
  }

  // The later digits through the array. A key is the value as unsigned,
  // its sign bit flipped in a signed type, so that unsigned order is the
  // values' order; a place is the cell's distance from the first cell in
  // units of its alignment, within 2^31 of them either way (16 GB of cells
  // of 8-byte alignment).
  class ArrayPasses {
   public:
    // Sorts the ring the first pass stopped in, where it holds
    // buffered_from cells or more, through an array from memory; says
    // whether it did. Where it did not, the ring is as the first pass left
    // it.
    template <typename Memory>
    static bool sort(const RadixSort& radix, Memory& memory,
                     std::size_t buffered_from) noexcept {
      ArrayPasses array(radix);
      array.count_rest();
      if (array.n_ < buffered_from || array.n_ > kMostCounted) {
        return false;
      }
      const std::size_t words = array.word_count();
      Word* const block = memory.template allocate_words<Word>(words);
      if (block == nullptr) {
        return false;
      }
      array.carve(block);
      const bool near = array.gather();
      if (near) {
        array.relink(array.sort_places());
      }
      memory.deallocate_words(block, words);
      return near;
    }

   private:
    using Wide =
        std::conditional_t<(sizeof(Value) <= 4), std::uint32_t, std::uint64_t>;
    // What is left of a key after the first 16-bit digit.
    using Rest =
        std::conditional_t<(sizeof(Value) <= 4), std::uint16_t, std::uint64_t>;
    using Place = std::uint32_t;
    using Word = Wide;  // what the array is allocated as
    static constexpr std::size_t kPasses =
        sizeof(Value) <= 2 ? 1 : sizeof(Value) / 2;
    static constexpr std::size_t kDigitValues = std::size_t{1} << 16;
    static constexpr Wide kSignBit =
        std::is_signed_v<Value> ? Wide{1} << (8 * sizeof(Value) - 1) : 0;
    static constexpr std::uintptr_t kAlign = alignof(Cell);
    static_assert((kAlign & (kAlign - 1)) == 0, "a power of two");
    // Whether a pointer has bits to spare beyond 32 places of kAlign units.
    static constexpr bool kWidePointers = sizeof(std::uintptr_t) * 8 >
                                          32 + (kAlign > 1) + (kAlign > 2) +
                                              (kAlign > 4) + (kAlign > 8) +
                                              (kAlign > 16) + (kAlign > 32);
    static constexpr std::size_t kCellBytes =
        sizeof(Wide) + 2 * sizeof(Place) + (kPasses > 1 ? sizeof(Rest) : 0);

    explicit ArrayPasses(const RadixSort& radix) noexcept
        : radix_(radix),
          base_(reinterpret_cast<std::uintptr_t>(radix.sentinel_->next) -
                (kWidePointers ? (std::uintptr_t{1} << 31) * kAlign : 0)),
          dealt_(radix.n_ / 2) {}

    // Counts the cells the first pass has not dealt, from front_ to back_,
    // by walking in from both ends until the walkers meet, and notes the
    // last cell the walker from the front reached.
    void count_rest() noexcept {
      const Cell* front = radix_.front_;
      const Cell* const back_start = radix_.back_;
      const Cell* back = back_start;
      std::size_t steps = 0;
      for (;; ++steps) {
        if (front == back || front->next == back) {
          break;
        }
        front = front->next;
        back = back->prev;
      }
      front_count_ = steps + 1;
      n_ = 2 * dealt_ + 2 * steps + (front == back ? 1 : 2);
      middle_ = front;
    }

    // The array's size in words, and its parts, widest first, so that none
    // needs padding.
    [[nodiscard]] std::size_t word_count() const noexcept {
      const std::size_t bytes =
          n_ * kCellBytes + kPasses * kDigitValues * sizeof(Count);
      return (bytes + sizeof(Word) - 1) / sizeof(Word);
    }
    void carve(Word* block) noexcept {
      keys_ = block;
      Word* after_keys = block + n_;
      if constexpr (kPasses > 1 && sizeof(Rest) == sizeof(Wide)) {
        rests_ = after_keys;
        after_keys += n_;
      }
      places_ = reinterpret_cast<Place*>(after_keys);
      moved_ = places_ + n_;
      counts_ = moved_ + n_;
      if constexpr (kPasses > 1 && sizeof(Rest) < sizeof(Place)) {
        rests_ = reinterpret_cast<Rest*>(counts_ + kPasses * kDigitValues);
      }
    }

    [[nodiscard]] Cell* cell_at(Place place) const noexcept {
      // The inverse of the place gather() takes, on the address of a cell.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      return reinterpret_cast<Cell*>(
          base_ + static_cast<std::uintptr_t>(place) * kAlign);
    }

    // Copies every cell's key and place to index i of the arrays, i its
    // place in the ring, and counts the keys' digits; says whether every
    // cell lies near enough. The cells dealt: two walkers back, from the
    // last of each end. The cells between: four walkers, forward from the
    // first and from the one after their middle, back from their middle and
    // from their last.
    bool gather() noexcept {
      Count* const counts = counts_;
      for (std::size_t v = 0; v < kPasses * kDigitValues; ++v) {
        counts[v] = 0;
      }
      Wide* const keys = keys_;
      Place* const places = places_;
      const std::uintptr_t base = base_;
      std::uintptr_t offsets = 0;  // every cell's offset, or-ed together
      const auto put = [=, &offsets](const Cell* cell, std::size_t i) {
        const Wide key =
            static_cast<Wide>(static_cast<Key>(cell->value)) ^ kSignBit;
        const std::uintptr_t offset =
            reinterpret_cast<std::uintptr_t>(cell) - base;
        offsets |= offset;
        keys[i] = key;
        places[i] = static_cast<Place>(offset / kAlign);
        for (std::size_t p = 0; p < kPasses; ++p) {
          ++counts[p * kDigitValues + ((key >> (16 * p)) & 0xFFFFU)];
        }
      };
      const std::size_t n = n_;
      const std::size_t dealt = dealt_;
      const Cell* cell = radix_.front_->prev;
      for (std::size_t i = dealt; i != 0; cell = cell->prev) {
        put(cell, --i);
      }
      cell = radix_.sentinel_->prev;
      for (std::size_t i = n; i != n - dealt; cell = cell->prev) {
        put(cell, --i);
      }
      // Walker a takes [0, a_end), b [a_end, front_count) backwards, c
      // [front_count, c_end), d [c_end, back_count) backwards, from dealt
      // on.
      const std::size_t front_count = front_count_;
      const std::size_t back_count = n - 2 * dealt - front_count;
      const std::size_t a_end = dealt + front_count / 2;
      const std::size_t c_end = dealt + front_count + back_count / 2;
      const Cell* a = radix_.front_;
      const Cell* b = middle_;
      const Cell* c = middle_->next;
      const Cell* d = radix_.back_;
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
      for (; ia < a_end; ++ia, a = a->next) {
        put(a, ia);
      }
      for (; ib > a_end; b = b->prev) {
        put(b, --ib);
      }
      for (; ic < c_end; ++ic, c = c->next) {
        put(c, ic);
      }
      for (; id > c_end; d = d->prev) {
        put(d, --id);
      }
      if constexpr (kWidePointers) {
        return (offsets >> 31 >> 1) / kAlign == 0;
      } else {
        return true;
      }
    }

    // Sorts the places by the keys, a 16-bit digit a pass, lowest first;
    // returns the sorted places.
    const Place* sort_places() noexcept {
      const std::size_t n = n_;
      Count* const first_starts = start_at(0);
      Place* const moved = moved_;
      const Wide* const keys = keys_;
      const Place* const places = places_;
      if constexpr (kPasses == 1) {
        for_each_index(n, [=](std::size_t i) {
          moved[first_starts[keys[i]]++] = places[i];
        });
        return moved;
      } else {
        Rest* const rests = rests_;
        for_each_index(n, [=](std::size_t i) {
          const Wide key = keys[i];
          const Count to = first_starts[key & 0xFFFFU]++;
          moved[to] = places[i];
          rests[to] = static_cast<Rest>(key >> 16);
        });
        // The later passes go between moved and places, and a 64-bit key's
        // rest between rests and the keys, which are not read again.
        Place* from = moved;
        Place* to = places_;
        Rest* rest_from = rests;
        Rest* rest_to = reinterpret_cast<Rest*>(keys_);
        for (std::size_t p = 1; p < kPasses; ++p) {
          Count* const starts = start_at(p);
          if (p + 1 == kPasses) {
            for_each_index(n, [=](std::size_t i) {
              to[starts[rest_from[i] & 0xFFFFU]++] = from[i];
            });
          } else {
            for_each_index(n, [=](std::size_t i) {
              const Rest rest = rest_from[i];
              const Count at = starts[rest & 0xFFFFU]++;
              to[at] = from[i];
              rest_to[at] = static_cast<Rest>(rest >> 16);
            });
            Rest* const rest_was = rest_from;
            rest_from = rest_to;
            rest_to = rest_was;
          }
          Place* const place_was = from;
          from = to;
          to = place_was;
        }
        return from;
      }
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

    // Turns the counts of pass p into the index each digit's first key
    // goes to, and returns them.
    Count* start_at(std::size_t p) noexcept {
      Count* const counts = counts_ + p * kDigitValues;
      Count start = 0;
      for (std::size_t v = 0; v < kDigitValues; ++v) {
        const Count count = counts[v];
        counts[v] = start;
        start += count;
      }
      return counts;
    }

    // Links the cells at the sorted places into the ring in that order.
    void relink(const Place* sorted) const noexcept {
      Cell* const sentinel = radix_.sentinel_;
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

    const RadixSort& radix_;
    std::uintptr_t base_;
    std::size_t dealt_;  // the cells the first pass dealt from each end
    std::size_t n_ = 0;
    std::size_t front_count_ = 0;  // the cells not dealt up to the middle
    const Cell* middle_ = nullptr;
    Wide* keys_ = nullptr;
    Place* places_ = nullptr;
    Place* moved_ = nullptr;
    Rest* rests_ = nullptr;
    Count* counts_ = nullptr;
  };

  Cell* sentinel_;
  Cell* front_ = nullptr;  // the first cell the first pass has not taken
  Cell* back_ = nullptr;   // and the last
  std::size_t n_ = 0;      // the cells the first pass has taken
  std::size_t walkers_ = 1;
  Count counts_[kDigits][kBuckets] = {};
  Buckets sets_[kWalkers];
  Stretch stretches_[kWalkers] = {};
};

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_RADIX_SORT_HPP_
