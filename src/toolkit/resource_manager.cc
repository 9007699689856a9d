/*
 * Finds and reads the program's resources, and keeps the id and text tables that point to them or
 * translate them. The settings decide whether a read goes to loose files or to the archive in
 * memory; the resource list is itself read that way, so the type and the folder or archive must be
 * set before it is loaded. One mutex guards the settings, the package and the tables, and lookups
 * return copies, so a result stays valid when another thread changes a table.
 */
#include "toolkit/resource_manager.h"

#include <json/json.h>

#include <pugixml.hpp>

#include "platform/executable_path.h"
#include "platform/native_path.h"
#include "platform/random_access_file.h"
#include "platform/utf8.h"
#include "toolkit/memory_zip.h"

namespace toolkit {
namespace {

constexpr wchar_t kSeparator = platform::kPathSeparator;

std::wstring FromUtf8(const std::string& text) { return platform::DecodeUtf8(text); }
std::string ToUtf8(const std::wstring& text) { return platform::EncodeUtf8(text); }

// Package paths use "/", as the names inside a ZIP archive do on every
// system (and Windows takes them in file paths too); skins written for
// Windows may use "\".
std::string PackageName(const std::wstring& path) {
  // For example, "images\bg.png" is looked up as "images/bg.png".
  std::wstring name = path;
  for (wchar_t& c : name) {
    if (c == L'\\') c = L'/';
  }
  return ToUtf8(name);
}

}  // namespace

// The first call constructs the instance, and the language makes that safe between threads.
// Leaving it allocated keeps it usable by code that still runs while the process exits.
CResourceManager& CResourceManager::GetInstance() {
  static CResourceManager* instance = new CResourceManager();  // never destroyed
  return *instance;
}

CResourceManager::CResourceManager() = default;
CResourceManager::~CResourceManager() = default;

void CResourceManager::SetInstance(const void* instance) {
  std::lock_guard<std::mutex> lock(mutex_);
  instance_ = instance;
}

const void* CResourceManager::GetInstanceHandle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return instance_;
}

// Needs no lock because it touches no member. Cutting one past the separator keeps it:
// "/opt/app/tool" gives "/opt/app/".
std::wstring CResourceManager::GetInstancePath() const {
  std::wstring path = platform::ExecutablePath();
  std::size_t slash = path.rfind(kSeparator);
  if (slash == std::wstring::npos) return std::wstring();
  return path.substr(0, slash + 1);
}

void CResourceManager::SetResourceType(int type) {
  std::lock_guard<std::mutex> lock(mutex_);
  resource_type_ = type;
}

int CResourceManager::GetResourceType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resource_type_;
}

void CResourceManager::SetResourcePath(const std::wstring& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  resource_path_ = folder;
  // ReadFileLocked joins folder and file name directly and relies on this ending. An empty folder
  // is left alone, as a lone separator would turn relative paths into paths from the root.
  if (!resource_path_.empty() && resource_path_.back() != kSeparator &&
      resource_path_.back() != platform::kAltPathSeparator) {
    resource_path_.push_back(kSeparator);
  }
}

std::wstring CResourceManager::GetResourcePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resource_path_;
}

bool CResourceManager::SetResourceZip(const void* data, std::size_t size,
                                      const std::string& password) {
  // The archive is opened before locking, so readers do not wait for it. Replacing the old one
  // under the lock means no read is using it when it is destroyed. The resource type is not
  // changed here; reads use the archive only once it is kResourceTypeZipMemory.
  std::unique_ptr<MemoryZip> zip = MemoryZip::Open(data, size, password);
  std::lock_guard<std::mutex> lock(mutex_);
  zip_ = std::move(zip);
  return zip_ != nullptr;
}

bool CResourceManager::HasResourceZip() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return zip_ != nullptr;
}

bool CResourceManager::ReadFile(const std::wstring& path, std::string* bytes) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ReadFileLocked(path, bytes);
}

// The caller must hold mutex_. LoadResourceList already does, and calling the public ReadFile from
// there would lock the same mutex twice.
bool CResourceManager::ReadFileLocked(const std::wstring& path, std::string* bytes) const {
  bytes->clear();
  if (path.empty()) return false;
  if (resource_type_ == kResourceTypeZipMemory) {
    return zip_ != nullptr && zip_->Read(PackageName(path), bytes);
  }
  if (resource_type_ != kResourceTypeFile) return false;
  platform::RandomAccessFile file;
  if (!file.Open(platform::ToNativePath(resource_path_) + PackageName(path))) return false;
  // To the end as it is now, should the file have grown since it was opened.
  std::size_t done = 0;
  bytes->resize(static_cast<std::size_t>(file.size()));
  for (;;) {
    // A full buffer does not prove the end was reached, so room is added and the read repeated. A
    // 100 byte file fills its buffer, which grows to 65636; the next read returns 0 and the result
    // is cut back to 100. An empty file takes the same path from size 0.
    if (done == bytes->size()) bytes->resize(done + 64 * 1024);
    const int64_t got = file.ReadAt(done, &(*bytes)[done], bytes->size() - done);
    if (got < 0) {
      bytes->clear();
      return false;
    }
    done += static_cast<std::size_t>(got);
    if (done < bytes->size()) {  // a short read ends at the end of the file
      bytes->resize(done);
      return true;
    }
  }
}

bool CResourceManager::LoadResourceList(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string xml;
  if (!ReadFileLocked(path, &xml)) return false;
  pugi::xml_document document;
  // The tables are touched only after the read, the parse and the root check have succeeded.
  // Entries are then added to those already present, so a second list extends the first.
  if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) {
    return false;
  }
  pugi::xml_node root = document.child("Res");
  if (!root) return false;
  for (pugi::xml_node entry : root.children()) {
    std::string kind = entry.name();
    std::wstring id = FromUtf8(entry.attribute("id").value());
    if (id.empty() || (kind != "Image" && kind != "Xml")) continue;
    // Pugixml gives an empty string for a missing attribute. Such an entry is stored, but its
    // lookup result looks the same as that of an unlisted id.
    std::wstring entry_path = FromUtf8(entry.attribute("path").value());
    (kind == "Image" ? images_ : files_)[id] = entry_path;
  }
  return true;
}

std::wstring CResourceManager::GetFilePath(const std::wstring& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = files_.find(id);
  return found == files_.end() ? std::wstring() : found->second;
}

std::wstring CResourceManager::GetImagePath(const std::wstring& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = images_.find(id);
  return found == images_.end() ? std::wstring() : found->second;
}

bool CResourceManager::LoadLanguage(const char* data, std::size_t size) {
  if (data == nullptr || size == 0) return false;
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;  // text after the object is no JSON document
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  // Parsing works on local values before the lock is taken, so a bad document changes nothing and
  // lookups are not held up.
  if (!reader->parse(data, data + size, &root, &errors) || !root.isObject()) return false;

  std::lock_guard<std::mutex> lock(mutex_);
  for (auto member = root.begin(); member != root.end(); ++member) {
    std::wstring key = FromUtf8(member.name());
    if (key.empty()) continue;
    // The type is tested first because asString throws for arrays and objects. Both {"Change": ""}
    // and {"Change": []} store "Change" as its own text. Keys absent from this document keep the
    // texts of an earlier load.
    std::wstring text = member->isString() ? FromUtf8(member->asString()) : std::wstring();
    texts_[key] = text.empty() ? key : text;
  }
  return true;
}

std::wstring CResourceManager::GetText(const std::wstring& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = texts_.find(key);
  return found == texts_.end() ? key : found->second;
}

// Pictures already decoded by GetImage are cached elsewhere under their paths and survive this, so
// switching packages also needs ClearImageCache.
void CResourceManager::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  instance_ = nullptr;
  resource_type_ = kResourceTypeFile;
  resource_path_.clear();
  zip_.reset();
  images_.clear();
  files_.clear();
  texts_.clear();
}

}  // namespace toolkit
