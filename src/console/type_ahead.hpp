// The keyboard buffer of the PC: keys typed before the program reads them
// wait here, up to 15 of them; a key typed while the buffer is full is lost.
#pragma once

#include <array>
#include <cstddef>

#include "console/console.hpp"

namespace mk {

class TypeAhead {
public:
    static constexpr std::size_t kCapacity = 15;

    // Adds a key at the back; false (and the key is dropped) when full or
    // when the key is empty.
    bool push(const Key& key) {
        if (key.empty() || count_ == kCapacity) return false;
        keys_[(head_ + count_) % kCapacity] = key;
        ++count_;
        return true;
    }
    // The oldest key, removed; empty when none waits.
    Key pop() {
        if (count_ == 0) return {};
        Key key = std::move(keys_[head_]);
        head_ = (head_ + 1) % kCapacity;
        --count_;
        return key;
    }
    void clear() {
        head_ = 0;
        count_ = 0;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == kCapacity; }

private:
    std::array<Key, kCapacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace mk
