#pragma once
// The toolkit: the driver package behind "chrome://" addresses, the locale
// table, pictures, the scripted answers of dialogs and message boxes, and the
// record of everything shown. One toolkit serves every GUI of a host.
//
// Addresses: "chrome://<package>/content/<path>" is <root>/<package>/content/<path>;
// "chrome://<package>/locale/<path>" is <root>/<package>/locale/<locale>/<path>
// when a locale is set and that file exists, else <root>/<package>/locale/<path>
// (the default table). Paths with ".", "..", empty segments or backslashes are
// refused.
//
// Locale table: a DTD file of lines <!ENTITY IDS_KEY "text">, with blank lines
// and <!-- comments -->; the entities &quot; &amp; &lt; &gt; &apos; &#N; &#xN;
// may stand in the text. localize replaces every "$KEY;" whose KEY is in the
// table; unknown keys stay as written.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "quil/record_log.h"
#include "quil/base.h"
#include "quil/exception.h"
#include "quil/services/backing_store.h"
#include "quil/smart_ptr.h"
#include "quil/xul/image.h"

namespace Quil::XUL {

class GUI;
class UserAgent;

// Resolves chrome addresses to files of the package.
class QUIL_API URLResolver : public virtual Base {
public:
    explicit URLResolver(std::string packageRoot);
    ~URLResolver() override;

    const std::string& getPackageRoot() const { return root_; }
    // The file an address names; raises Quil::Services::URLException when the
    // address is not a well-formed chrome address of the package.
    std::string resolvePath(const std::wstring& url) const;
    std::string resolvePath(const std::string& url) const;
    // The bytes of the file; Quil::Services::URLException when it cannot be
    // resolved or read.
    std::string resolveBytes(const std::wstring& url) const;
    std::string resolveBytes(const std::string& url) const;
    // The same as a byte store, positioned at its start.
    SmartPtr<BackingStore> resolve(const std::wstring& url) const;
    SmartPtr<BackingStore> resolve(const std::string& url) const;
    bool exists(const std::wstring& url) const;

    // The locale folder used for "locale" addresses; a name that is not a
    // plain folder name (letters, digits, '-', '_') uses the default table.
    void setLocale(const std::wstring& locale);
    const std::wstring& getLocale() const { return locale_; }

private:
    std::string root_;
    std::wstring locale_;
};

// The localised text table.
class QUIL_API Locale : public virtual Base {
public:
    Locale();
    ~Locale() override;

    // Replaces the table with the DTD text; a malformed line raises
    // Quil::Exception naming the source and line, and keeps the old table.
    void load(std::string_view dtdText, const std::wstring& sourceName = L"locale table");
    // The same from a byte store, read from its start.
    void load(const SmartPtr<BackingStore>& store, const std::wstring& sourceName = L"locale table");
    // The table's text for a key (without "$" and ";"), or null.
    const std::wstring* lookup(const std::wstring& key) const;
    std::size_t size() const { return table_.size(); }
    // Replaces each "$KEY;" of a known key by its text.
    std::wstring localize(const std::wstring& text) const;

private:
    std::map<std::wstring, std::wstring> table_;
    // The text the table was read from: the same text again (a locale
    // switched back, or one whose table is the default one) is not read again.
    std::string text_;
};

// One step of a scripted user in a dialog.
struct QUIL_API ScriptStep {
    enum Kind { Click, Choose, ChooseIndex, Type, SelectTab, Custom };
    Kind kind = Click;
    std::wstring id;
    std::wstring value;
    std::size_t index = 0;
    std::function<void(UserAgent&)> custom;

    static ScriptStep click(std::wstring id);
    static ScriptStep choose(std::wstring id, std::wstring value);
    static ScriptStep chooseIndex(std::wstring id, std::size_t index);
    static ScriptStep type(std::wstring id, std::wstring text);
    static ScriptStep selectTab(std::wstring pageId);
    static ScriptStep run(std::function<void(UserAgent&)> action);
};

// What the scripted user does when a dialog page is shown: the steps, then
// the closing. A dialog still open after its closing step is cancelled.
struct QUIL_API DialogScript {
    enum Closing { Accept, Cancel };
    std::vector<ScriptStep> steps;
    Closing closing = Accept;
};

// One box or dialog shown, as the record keeps it.
struct QUIL_API ShownRecord {
    enum Kind { Dialog, MessageBox, SaveDialog, LoadDialog };
    Kind kind = Dialog;
    std::wstring address;   // dialog page address
    std::wstring text;      // message box text, as given
    std::wstring caption;   // message box caption, as given
    int style = 0;          // message box style values
    int flags = 0;
    int answer = 0;         // message box answer
    std::wstring title;     // file dialog title
    std::wstring filter;    // file dialog filter
    std::wstring location;  // file dialog choice; empty when cancelled
    bool scripted = false;  // a script answered it
    bool accepted = false;  // dialog accepted, file chosen
    bool finished = false;  // the dialog has closed
};

class QUIL_API Toolkit : public RefCount, public URLResolver, public Locale {
public:
    // packageRoot is the folder that holds the packages ("base" ...). The
    // default locale table of "base" is loaded when present.
    static SmartPtr<Toolkit> create(const std::string& packageRoot);
    explicit Toolkit(std::string packageRoot);
    ~Toolkit() override;

    // Loads "chrome://base/locale/strings.dtd" (for the locale in force)
    // into the table.
    void reloadLocale();

    // A picture by address; null when the address does not resolve, the file
    // is missing or it is not a bitmap (see readBitmap). The same address
    // gives the same image.
    SmartPtr<Image> loadImage(const std::wstring& url);
    SmartPtr<Image> loadImage(const std::string& url);
    // Why each picture that gave null could not be loaded, in loading order.
    // The latest only (RecordLog): a missing picture is looked for again
    // each time it is asked for.
    const std::vector<std::string>& getImageErrors() const { return imageErrors_.entries(); }

    // Scripts. Dialog scripts queue per page address, one per showing.
    void scriptDialog(const std::wstring& address, DialogScript script);
    void scriptDialog(const std::wstring& address, DialogScript::Closing closing);
    // Message box answers and file dialog choices queue in showing order; an
    // empty location is the user cancelling.
    void scriptMessageBox(int answer);
    void scriptSaveDialog(const std::wstring& location);
    void scriptLoadDialog(const std::wstring& location);
    std::size_t pendingDialogScripts(const std::wstring& address) const;
    // Every script not used yet, for a test's or scenario's closing check.
    std::size_t pendingScripts() const;
    void clearScripts();

    // The record of everything shown, in showing order.
    // The latest records only are kept (RecordLog).
    const std::vector<ShownRecord>& getShown() const { return shown_.entries(); }
    void clearShown() { shown_.clear(); }

    // The dialog GUIs running modally, innermost last.
    const std::vector<GUI*>& getModalStack() const { return modal_; }
    // The last page that failed to load, with its error (openDialog gives null).
    const std::string& getLastLoadError() const { return lastLoadError_; }

    // Deferred events: delivered when the whole user action has finished.
    static int processEvents();
    static std::size_t pendingEvents();

    // Used by the stand-in itself.
    bool takeDialogScript(const std::wstring& address, DialogScript& out);
    bool takeMessageBoxAnswer(int& out);
    bool takeSaveLocation(std::wstring& out);
    bool takeLoadLocation(std::wstring& out);
    // Adds a record; returns its number.
    std::size_t record(ShownRecord r);
    // The record of a number; null once it is dropped.
    ShownRecord* recordAt(std::size_t number) { return shown_.at(number); }
    void pushModal(GUI* gui) { modal_.push_back(gui); }
    void popModal(GUI* gui);
    void setLastLoadError(std::string e) { lastLoadError_ = std::move(e); }

private:
    std::map<std::wstring, std::deque<DialogScript>> dialogScripts_;
    std::deque<int> messageAnswers_;
    std::deque<std::wstring> saveLocations_;
    std::deque<std::wstring> loadLocations_;
    RecordLog<ShownRecord> shown_;
    std::vector<GUI*> modal_;
    std::map<std::wstring, SmartPtr<Image>> images_;
    RecordLog<std::string> imageErrors_;
    std::string lastLoadError_;
};

}  // namespace Quil::XUL
