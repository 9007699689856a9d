// The toolkit's resources: the process-wide resource settings, the resource
// package (a ZIP archive held in memory), the resource list loaded from its
// "res.xml", and the language table.
//
// One instance per process (GetInstance()). Set-up happens once, on the main
// thread, before the first window exists (SetupResources in startup/). Every
// operation takes an internal lock, so lookups (GetText, GetFilePath,
// ReadFile...) are safe from any thread; the package bytes handed to
// SetResourceZip are never copied and must stay valid while they are in use
// (the embedded package lives as long as the process).
//
// Paths and ids are wide texts; package paths are relative to the package
// root, "/" separated ("\" is accepted and read as "/").
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace toolkit {

class MemoryZip;

// Where package files are read from.
enum ResourceType : int {
  kResourceTypeFile = 1,       // loose files below the resource folder
  kResourceTypeZipMemory = 4,  // a ZIP archive held in memory (SetResourceZip)
};

class CResourceManager {
 public:
  static CResourceManager& GetInstance();

  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // --- Process-wide settings -------------------------------------------------

  // The module instance handle, kept for whoever asks (no meaning on POSIX:
  // resources always come from the running executable).
  void SetInstance(const void* instance);
  const void* GetInstanceHandle() const;
  // The program folder: the running executable's folder with a trailing
  // separator; empty when the executable's path cannot be found.
  std::wstring GetInstancePath() const;

  // Resource type (a ResourceType value); kResourceTypeFile until set.
  void SetResourceType(int type);
  int GetResourceType() const;

  // Resource folder; a trailing separator is added when missing (an empty
  // folder stays empty). With kResourceTypeFile, package paths are read
  // relative to it.
  void SetResourcePath(const std::wstring& folder);
  std::wstring GetResourcePath() const;

  // --- Resource package ------------------------------------------------------

  // Uses `size` bytes at `data` as the resource package, a ZIP archive, and
  // `password` for encrypted entries (plain entries ignore it; with a minizip
  // built without decryption, as Debian's is, encrypted entries do not read
  // at all, so the installer's package is not encrypted). The bytes are
  // not copied. Returns false, and leaves no package set, when `data` is null,
  // `size` is 0 or the bytes are no readable ZIP archive. A second call
  // replaces the package.
  bool SetResourceZip(const void* data, std::size_t size, const std::string& password);
  bool HasResourceZip() const;

  // Reads one file of the package by its package path (with
  // kResourceTypeZipMemory) or below the resource folder (kResourceTypeFile)
  // into `*bytes`. Returns false, leaving `*bytes` empty, when there is no
  // package, the path is empty or missing, or the file cannot be read
  // (wrong password, damaged data). An empty file reads as true with no bytes.
  bool ReadFile(const std::wstring& path, std::string* bytes) const;

  // --- Resource list ---------------------------------------------------------

  // Loads the resource list from the package file `path` ("res.xml"): every
  // `Image` element's id and path enter the image table, every `Xml`
  // element's the file table (a later entry for the same id replaces the
  // earlier one; elements without an id are skipped). Returns false when the
  // file cannot be read or is no XML document with a `Res` root; the tables
  // are then left as they were.
  bool LoadResourceList(const std::wstring& path = L"res.xml");

  // The package path listed for a file id / picture id; empty when the id is
  // not listed.
  std::wstring GetFilePath(const std::wstring& id) const;
  std::wstring GetImagePath(const std::wstring& id) const;

  // --- Language table --------------------------------------------------------

  // Loads language texts from the UTF-8 bytes of a JSON object: each member
  // with a non-empty name maps its key to its text; a value that is not a
  // JSON string counts as empty, and an empty text is replaced by the key.
  // Later members replace earlier ones. Returns false, loading nothing, when
  // the bytes do not parse or the root is not an object.
  bool LoadLanguage(const char* data, std::size_t size);

  // The text of `key`: the loaded text, or `key` itself when it has no entry.
  std::wstring GetText(const std::wstring& key) const;

  // Drops the package, the tables, the texts and the settings (tests).
  void Reset();

 private:
  CResourceManager();
  ~CResourceManager();

  bool ReadFileLocked(const std::wstring& path, std::string* bytes) const;

  mutable std::mutex mutex_;
  const void* instance_ = nullptr;
  int resource_type_ = kResourceTypeFile;
  std::wstring resource_path_;
  std::unique_ptr<MemoryZip> zip_;
  std::map<std::wstring, std::wstring> images_;
  std::map<std::wstring, std::wstring> files_;
  std::map<std::wstring, std::wstring> texts_;
};

}  // namespace toolkit
