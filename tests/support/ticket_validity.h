#pragma once
// The ticket check as a GoogleTest assertion: the first faults in its message.
#include <gtest/gtest.h>

#include <string>

#include "support/ticket_faults.h"

inline ::testing::AssertionResult IsValidTicket(const std::string& text) {
    const auto faults = TicketFaults(text);
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (std::size_t i = 0; i < faults.size() && i < 10; ++i) r << faults[i] << "\n";
    return r;
}
