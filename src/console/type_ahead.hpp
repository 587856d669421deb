// The PC keyboard buffer: 15 keys typed ahead; a key that finds it full is
// dropped.
#pragma once

#include <array>
#include <cstddef>

#include "console/key.hpp"

namespace mk {

class TypeAhead {
public:
    static constexpr std::size_t kCapacity = 15;

    // False, and the key dropped, when the buffer is full.
    bool push(Key key) {
        if (count_ == kCapacity) return false;
        keys_[(first_ + count_) % kCapacity] = key;
        ++count_;
        return true;
    }
    // The oldest key, or none when none waits.
    Key pop() {
        if (count_ == 0) return {};
        const Key key = keys_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return key;
    }
    void clear() { first_ = count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::array<Key, kCapacity> keys_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace mk
