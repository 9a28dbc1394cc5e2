#pragma once
// Persistence of a Quil::Properties tree as XML.
//
// The file holds the whole tree: every entry's key and value, in order, at
// its depth. Reading it back gives the same keys, values, order and nesting.
//
//   <?xml version="1.0"?>
//   <properties>
//     <property key="A4Tab">
//       <property key="TabPaperManufacturer" value="KOKUYO-A4-S" />
//     </property>
//   </properties>
//
// An empty value is written as no "value" attribute. A key or value that XML
// cannot carry as it is (a NUL, another control character than tab and line
// ends, bytes that are not UTF-8) is written as "key-hex" / "value-hex", its
// bytes in hexadecimal.
//
// Secrets (isSecretSetting: the passwords and the department code, clear or
// in their ticket forms) never stand in the file as they are: a secret with
// a value is written as "value-coded", the framework's password coding of
// the value (reversible, not encryption; it keeps the value from being read
// at a glance), and read back to the same value. A writer may instead leave
// secrets out altogether (Secrets::LeftOut, kLeaveOutSecrets), as a file
// that is passed on to others must.
//
// Loading lays the file's entries over the tree: the file's values replace
// those of the same keys, new keys go after the others in the file's order,
// and entries the file lacks are kept. A file that cannot be read or is not
// such a document raises Quil::Exception naming the file and the fault; the
// tree is then unchanged. Saving replaces the file in one step.
#include <string>
#include <string_view>

#include "quil/base.h"
#include "quil/property.h"
#include "quil/services/backing_store.h"
#include "quil/services/file.h"

namespace Quil::Services {

// Whether a setting of this key holds a secret: "PrivatePrintPassword",
// "PrivatePrintPswd", "PrivatePrintPswdEx", "dKeeperBoxPassword",
// "dKeeperBoxPasswordEx", "DepartmentCode", "DepartmentCodeEx".
QUIL_API bool isSecretSetting(std::string_view key);

// What a writer does with secrets.
enum class Secrets {
    Coded,    // written coded ("value-coded")
    LeftOut,  // not written: the entry (and what it holds) is left out
};

// Where a Properties tree is kept.
class QUIL_API BackingStoreIO {
public:
    virtual ~BackingStoreIO();
    virtual void load(Properties& tree) const = 0;
    virtual void save(const Properties& tree) const = 0;
};

class QUIL_API FileBackingStoreIO : public BackingStoreIO {
public:
    // Saving also creates the file's folder when it is missing.
    static constexpr int kCreateFolder = 1;
    // Saving leaves secrets out (for a file that others will read).
    static constexpr int kLeaveOutSecrets = 2;

    explicit FileBackingStoreIO(File file, int flags = 0);
    ~FileBackingStoreIO() override;

    const File& file() const { return file_; }
    int flags() const { return flags_; }

    void load(Properties& tree) const override;
    void save(const Properties& tree) const override;

private:
    File file_;
    int flags_;
};

// The same in memory: a byte store holding the XML (a settings snapshot).
class QUIL_API MemoryBackingStoreIO : public BackingStoreIO {
public:
    explicit MemoryBackingStoreIO(BackingStore& store) : store_(store) {}
    ~MemoryBackingStoreIO() override;
    // Reads the whole store, whatever its position.
    void load(Properties& tree) const override;
    // Replaces the store's content.
    void save(const Properties& tree) const override;

private:
    BackingStore& store_;
};

// The XML text of a tree, and a tree from XML text. `origin` names the text
// in error messages.
QUIL_API std::string writePropertiesXml(const Properties& tree, Secrets secrets = Secrets::Coded);
QUIL_API Properties readPropertiesXml(std::string_view bytes, std::string_view origin = "settings text");
// Lays `source` over `target` as loading does.
QUIL_API void overlayProperties(Properties& target, const Properties& source);

}  // namespace Quil::Services
