// The PC keyboard buffer: 15 keys typed ahead; a key that finds it full is
// dropped.
#pragma once

#include <array>
#include <cstddef>

#include "console/pc_key.hpp"

namespace mk {

class TypeAhead {
public:
    static constexpr std::size_t kCapacity = 15;

    // False, and the key dropped, when the buffer is full.
    bool push(PcKey key) {
        if (count_ == kCapacity) return false;
        keys_[(first_ + count_) % kCapacity] = key;
        ++count_;
        return true;
    }
    bool push(const Key& key) { return push(PcKey::fromKey(key)); }
    // The oldest key, or none when none waits.
    PcKey pop() {
        if (count_ == 0) return {};
        const PcKey key = keys_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return key;
    }
    // The oldest key as the console's readKey gives it ("" when none waits).
    Key popKey() { return pop().toKey(); }
    void clear() { first_ = count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::array<PcKey, kCapacity> keys_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace mk
