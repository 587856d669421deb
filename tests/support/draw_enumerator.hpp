// Runs a rule once for every outcome of its random draws.
//
// Each draw returns (i + 0.5) / 9 for a choice i of 0..8, and the runs go
// through every sequence of choices like an odometer. The nine values give
// every outcome of every draw the computer levels make: a whole number from
// 1 to 9 (each value once) or from 1 to 3 (three values each), and a branch
// of probability 1/2 or 0.3 (values on both sides of p, 0.5 itself among
// them). A loop that draws until a number is accepted would make the
// sequences endless; paths are therefore cut after `maxDraws` draws. A
// refused draw leaves its loop exactly as before it, so a path with refused
// draws ends like the same path without them: the outcomes of all paths are
// those of the paths without refusals, and a limit at least as large as the
// most draws a rule makes without a refusal loses none of them.
#pragma once

#include <vector>

#include "game/random.hpp"

namespace mk::test {

class DrawEnumerator : public RandomSource {
public:
    static constexpr int kChoices = 9;
    explicit DrawEnumerator(int maxDraws) : maxDraws_(maxDraws) {}

    void seed(double) override {}
    double next() override;

    // Calls visit(rule(*this)) for every path of draws that ends within the
    // limit.
    template <class Rule, class Visit>
    void forEachOutcome(Rule&& rule, Visit&& visit);

    long runs = 0;      // completed runs, one per path
    long cutPaths = 0;  // paths cut at the limit
    int mostDraws = 0;  // the most draws a completed run made

private:
    struct DrawLimit {};
    bool advance();

    int maxDraws_;
    std::vector<int> path_;
    std::size_t position_ = 0;
};

inline double DrawEnumerator::next() {
    if (position_ == path_.size()) {
        if (static_cast<int>(path_.size()) == maxDraws_) throw DrawLimit{};
        path_.push_back(0);
    }
    return (path_[position_++] + 0.5) / kChoices;
}

inline bool DrawEnumerator::advance() {
    // A run reads the whole path and may extend it; what it did not read
    // does not exist for this path.
    path_.resize(position_);
    while (!path_.empty() && path_.back() == kChoices - 1) path_.pop_back();
    if (path_.empty()) return false;
    ++path_.back();
    return true;
}

template <class Rule, class Visit>
void DrawEnumerator::forEachOutcome(Rule&& rule, Visit&& visit) {
    path_.clear();
    do {
        position_ = 0;
        try {
            const int outcome = rule(static_cast<RandomSource&>(*this));
            ++runs;
            if (static_cast<int>(position_) > mostDraws) mostDraws = static_cast<int>(position_);
            visit(outcome);
        } catch (const DrawLimit&) {
            ++cutPaths;
        }
    } while (advance());
}

}  // namespace mk::test
