// Emission runs over the signal's own list of slots: emitting allocates
// nothing, however many slots there are. Every allocation of this test
// program is counted to tell.
#include "quil/signals.h"
#include "support/allocation_count.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Receiver : Quil::SignalTarget {
    void onValue(std::string s) { length += s.size(); }
    void onRef(int& v) { ++v; }
    std::size_t length = 0;
};

TEST(SignalAllocation, EmittingAllocatesNothing) {
    for (std::size_t n : {1, 2, 8, 16, 17, 40}) {
        SCOPED_TRACE(std::to_string(n) + " slots");
        std::vector<std::unique_ptr<Receiver>> receivers;
        Quil::Signal<std::string> byValue;
        Quil::Signal<int&> byReference;
        for (std::size_t i = 0; i < n; ++i) {
            receivers.push_back(std::make_unique<Receiver>());
            byValue.connect(receivers.back().get(), &Receiver::onValue);
            byReference.connect(receivers.back().get(), &Receiver::onRef);
        }
        // A text short enough for its copies to need no heap of their own.
        const std::string text = "short";
        int count = 0;
        const long before = allocation_count::now();
        byValue.emit(text);
        byReference.emit(count);
        EXPECT_EQ(allocation_count::now() - before, 0);
        EXPECT_EQ(count, static_cast<int>(n));
        EXPECT_EQ(receivers.back()->length, text.size());
    }
}

}  // namespace
