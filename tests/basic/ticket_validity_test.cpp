// The ticket check used on every ticket of the PrintTicket tests must tell
// a bad ticket from a good one.
#include <gtest/gtest.h>

#include <string>

#include "support/ticket_validity.h"

namespace {

// Binds only psf, psk, xsi and xsd, so a name in a test body with another prefix, such as vlum:X,
// counts as undeclared.
const std::string kDecls =
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

// The body goes in unescaped, so angle brackets in it become elements; a case that wants them
// inside a name has to write &lt; and &gt;. A non-empty extra must begin with its own space,
// because it follows the last declaration directly.
std::string ticket(const std::string& body, const std::string& extra = "", const std::string& version = "1") {
    return "<psf:PrintTicket " + kDecls + extra + " version=\"" + version + "\">" + body + "</psf:PrintTicket>";
}

const std::string kGood =
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
    "</psf:ScoredProperty></psf:Option></psf:Feature>"
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value>"
    "</psf:ParameterInit>";

// Guards the other test: a check that reported a fault for every text would pass all the cases
// there and fail here.
TEST(TicketValidity, AcceptsAFrameworkTicket) { EXPECT_TRUE(IsValidTicket(ticket(kGood))); }

// A case passes when any fault at all is reported. The label is only printed on failure and is not
// compared with the reported text, so a new case should break a single rule. The first case cuts
// the ticket after 60 characters, which falls inside the first namespace address and leaves the
// root tag open.
TEST(TicketValidity, FindsEachFault) {
    const std::string opt = "<psf:Option name=\"psk:A\"/>";
    const struct {
        const char* fault;
        std::string text;
    } cases[] = {
        {"not well-formed", ticket(kGood).substr(0, 60)},
        {"version", ticket(kGood, "", "2")},
        {"root", "<psf:PrintCapabilities " + kDecls + " version=\"1\"/>"},
        {"undeclared namespace", "<psf:PrintTicket xmlns:psf=\"urn:x\" version=\"1\"/>"},
        {"undeclared prefix", ticket("<psf:Feature name=\"vlum:X\">" + opt + "</psf:Feature>")},
        {"two options", ticket("<psf:Feature name=\"psk:X\">" + opt + opt + "</psf:Feature>")},
        {"no option", ticket("<psf:Feature name=\"psk:X\"/>")},
        {"twice", ticket("<psf:Feature name=\"psk:X\">" + opt + "</psf:Feature><psf:Feature name=\"psk:X\">" + opt +
                         "</psf:Feature>")},
        {"integer", ticket("<psf:ParameterInit name=\"psk:P\"><psf:Value xsi:type=\"xsd:integer\">12.5</psf:Value>"
                           "</psf:ParameterInit>")},
        {"untyped", ticket("<psf:ParameterInit name=\"psk:P\"><psf:Value>1</psf:Value></psf:ParameterInit>")},
        {"foreign element", ticket("<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\"><b/></psf:Option>"
                                   "</psf:Feature>")},
        {"misplaced element", ticket("<psf:Option name=\"psk:A\"/>")},
        {"markup in a name", ticket("<psf:Feature name=\"psk:X &lt;b&gt;\">" + opt + "</psf:Feature>")},
        {"text", ticket("loose text")},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one is missed.
    for (const auto& c : cases) EXPECT_FALSE(TicketFaults(c.text).empty()) << c.fault;
}

}  // namespace
