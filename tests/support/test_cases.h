#pragma once
// Tables of cases as parameterised tests: each case runs on a fresh fixture
// and is listed, and reported, under its own name.
//
//   struct SizeCase { const char* name; int width; };
//   using SizeCases = WithCases<PaperFixture, SizeCase>;
//   TEST_P(SizeCases, SizeIsKept) { const SizeCase& c = GetParam(); ... }
//   CASE_PRINTS_ITS_NAME(SizeCase)
//   INSTANTIATE_TEST_SUITE_P(Table, SizeCases, ::testing::ValuesIn(kSizeCases), CaseName<SizeCase>);
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

template <class Fixture, class Case>
struct WithCases : Fixture, ::testing::WithParamInterface<Case> {};

// gtest shows the parameter of a failed case (and of each listed one): a case
// with a `name` shows as its name rather than its bytes. Beside the struct, in
// its namespace, where gtest looks for a PrintTo.
#define CASE_PRINTS_ITS_NAME(Case) \
    [[maybe_unused]] inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A label as a test name: each run of characters other than letters and
// digits becomes one "_" (test names allow nothing else); never empty.
inline std::string TestNameOf(std::string_view label) {
    std::string name;
    for (const char ch : label) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += ch;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

// The name generator for cases that carry a `name`.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return TestNameOf(info.param.name);
}

// A case's label streamed as a test name; a label without letters or digits
// names the case by its place in the table.
template <class Label>
std::string CaseLabel(std::size_t index, const Label& label) {
    std::ostringstream text;
    text << label;
    const std::string name = TestNameOf(text.str());
    return name == "empty" ? "case" + std::to_string(index) : name;
}

// The running test's suite and name as one word, for a scratch file or folder
// of its own (a case's name holds a "/").
inline std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? TestNameOf(std::string(info->test_suite_name()) + "_" + info->name()) : std::string("test");
}
