#pragma once
// PTPlugin: the PrintTicket base of a plugin. The host asks it for the
// PrintCapabilities document, for the PrintTicket of a settings tree and a
// scope (0, 1 or 2), and to read a PrintTicket back into a settings tree.
// A plugin with both bases holds one reference count.
//
// The base conversion works from the package's PrintCapabilities document
// (print_schema.h says how the document maps settings): the one last loaded
// with LoadCapabilities, else "chrome://base/content/schema.xml", read through
// the host's toolkit once and kept.
#include <string>
#include <vector>

#include "quil/record_log.h"
#include "quil/base.h"
#include "quil/dom/node.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"
#include "sdk/print_schema.h"

class QUIL_API PTPlugin : public virtual Quil::RefCount {
public:
    static constexpr const wchar_t* kCapabilitiesAddress = L"chrome://base/content/schema.xml";

    explicit PTPlugin(Quil::Host* host);
    ~PTPlugin() override;

    // Virtual operations, in slot order; every plugin with a PrintTicket side
    // answers all three. The settings tree is the host's to hand over; a
    // conversion may rewrite it in place.
    virtual Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() = 0;
    virtual Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(Quil::Property& settings, int scope) = 0;
    virtual void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) = 0;

    Quil::Host* getPrintTicketHost() const { return host_; }

    // --- The SDK's base conversion ---

    // A copy of the PrintCapabilities document at the package address, which
    // then drives the base conversion. Raises Quil::Exception when the host
    // has no package (toolkit), the file cannot be read (URLException), is not
    // well-formed or is not a PrintCapabilities document.
    Quil::SmartPtr<Quil::Dom::Node> LoadCapabilities(const std::wstring& address);
    // Fills the ticket from the settings: the root becomes psf:PrintTicket
    // with the document's namespaces, then one feature per mapped setting
    // and one parameter per mapped value. Every mapped setting goes in,
    // whatever the scope; a scope other than 0, 1 or 2 raises Quil::Exception.
    void SettingsToPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, const Quil::Property& settings, int scope);
    // Reads the ticket's features and parameters into the settings. A null
    // ticket, or one that is neither a PrintTicket nor a "ROOT" element
    // wrapping one, raises Quil::Exception and changes nothing. Unknown
    // features, options and parameters, and values that do not fit, are
    // skipped.
    void PrintTicketToSettings(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings);
    // Adds a feature, given as the text of one complete psf:Feature element
    // whose prefixes the ticket declares, in place of the ticket's feature of
    // the same name, else before the ticket's parameters. Text that is not
    // well-formed, or a feature against the framework's rules (one option,
    // typed values, declared prefixes, only framework elements), raises
    // Quil::Exception and leaves the ticket as it was.
    void MergeFeatureXml(Quil::SmartPtr<Quil::Dom::Node> ticket, const std::string& featureXml);
    // The compiled mapping in force (loading the default document if none is).
    Quil::SmartPtr<PrintSchema::Capabilities> GetCapabilities();

    // --- Record of the base conversion's calls, for tests ---
    struct Call {
        std::string operation;  // "SettingsToPrintTicket", "PrintTicketToSettings", "MergeFeatureXml"
        int scope = 0;
        Quil::Property settings;  // the tree as the call saw it
        std::string text;         // the merged feature's text
    };
    void RecordCalls(bool on) { recording_ = on; }
    // The latest calls (Quil::RecordLog).
    const std::vector<Call>& RecordedCalls() const { return calls_.entries(); }
    void ClearRecordedCalls() { calls_.clear(); }

private:
    void load(const std::wstring& address);

    Quil::Host* host_;
    Quil::SmartPtr<PrintSchema::Capabilities> capabilities_;
    std::wstring capabilitiesAddress_;
    bool recording_ = false;
    Quil::RecordLog<Call> calls_;
};
