// The SDK's test of an IPv6 address as a URL host would carry it.
#include <gtest/gtest.h>

#include <string>

#include "quil/strings.h"
#include "sdk/device.h"

namespace {

// Runs a table of wide strings through IsIPv6Address and compares each verdict with the expected
// one, so a new form of address needs just a new row.
struct AddressCase {
    const wchar_t* text;
    bool ipv6;
};

TEST(IPv6Address, TellsAddressesFromOtherText) {
    const AddressCase cases[] = {
        {L"2001:db8:0:0:0:0:2:1", true},  {L"2001:db8::2:1", true},    {L"::1", true},
        {L"::", true},                    {L"fe80::1%eth0", true},     {L"::ffff:192.0.2.128", true},
        {L"1:2:3:4:5:6:7::", true},       {L"1:2:3:4:5:6:1.2.3.4", true}, {L"ABCD:ef01::", true},
        {L"", false},                     {L"192.168.0.1", false},     {L"printer.example", false},
        {L"1:2:3:4:5:6:7", false},        {L"1:2:3:4:5:6:7:8:9", false}, {L"1::2::3", false},
        {L":1:2:3:4:5:6:7", false},       {L"12345::", false},          {L"g::1", false},
        {L"::ffff:256.0.0.1", false},     {L"::ffff:1.2.3", false},     {L"fe80::1%", false},
        {L"fe80::1%eth 0", false},        {L"[::1]", false},            {L"1:2:3:4:5:6:7:1.2.3.4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsIPv6Address(c.text), c.ipv6) << Quil::narrow(c.text);
}

}  // namespace
