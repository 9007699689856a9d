/*
 * Builds the in-memory list of offered packages from a JSON catalogue and answers lookups on it.
 * Load parses the file, passes each array element to ReadEntry for checking, and compares the
 * result with the entries accepted so far. ReadEntry also resolves the package's path and digests
 * the file, so what is stored describes the bytes on disk at load time. The first problem ends the
 * load, its reason travelling up through Fail. Find and HasGame then scan the stored list, which
 * stays empty until a Load succeeds.
 */
#include "package_server/catalogue.h"

#include <json/reader.h>

#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

#include "package_server/file_digest.h"
#include "package_server/package_path.h"

namespace package_server {
namespace {

// Returns false so that a failed check can set its reason and leave the caller in a single return
// statement.
bool Fail(std::string* message, const std::string& text) {
  *message = text;
  return false;
}

// `object` must already be known to be a JSON object, because member lookup is not defined for
// arrays or scalars.
bool IsString(const Json::Value& object, const char* name) {
  return object.isMember(name) && object[name].isString();
}

bool IsHexDigest(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // The cast matters: the character functions are undefined for a negative char, which a
    // non-ASCII byte can be.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Fills `entry` from the JSON `item`; false with a reason.
bool ReadEntry(const Json::Value& item, const std::string& root, PackageEntry* entry,
               std::string* reason) {
  // Has to come first, since every lookup below relies on `item` being an object.
  if (!item.isObject()) return Fail(reason, "is not an object");
  for (const char* name : {"op_id", "game_id", "file"}) {
    if (!IsString(item, name) || item[name].asString().empty()) {
      return Fail(reason, std::string("needs a non-empty string \"") + name + "\"");
    }
  }
  entry->op_id = item["op_id"].asString();
  entry->game_id = item["game_id"].asString();
  entry->file = item["file"].asString();
  if (item.isMember("branch_id")) {
    if (!item["branch_id"].isString()) return Fail(reason, "\"branch_id\" is not a string");
    entry->branch_id = item["branch_id"].asString();
  }
  if (item.isMember("version")) {
    if (!item["version"].isString()) return Fail(reason, "\"version\" is not a string");
    entry->version = item["version"].asString();
  }
  if (item.isMember("ver")) {
    const Json::Value& ver = item["ver"];
    // A number without a fraction counts as integral even when written as 7.0, which is stored as
    // 7. 1.5 fails isIntegral and -1 fails the sign test.
    if (!ver.isIntegral() || ver.asInt64() < 0 ||
        ver.asInt64() > std::numeric_limits<int32_t>::max()) {
      return Fail(reason, "\"ver\" is not an integer from 0 to 2147483647");
    }
    entry->ver = static_cast<int32_t>(ver.asInt64());
  }
  // Starts as an empty object, not null, so the member stays an object even when no attribution is
  // given.
  entry->attribution = Json::Value(Json::objectValue);
  for (const char* name : {"ad_id", "source_value"}) {
    if (!item.isMember(name)) continue;
    if (!item[name].isString())
      return Fail(reason, std::string("\"") + name + "\" is not a string");
    entry->attribution[name] = item[name];
  }
  if (item.isMember("source_type_new")) {
    const Json::Value& type = item["source_type_new"];
    // Both types are accepted and the value is copied unconverted, so 1 and "1" stay distinct in
    // the reply.
    if (!type.isString() && !type.isInt()) {
      return Fail(reason, "\"source_type_new\" is neither a string nor a 32-bit integer");
    }
    entry->attribution["source_type_new"] = type;
  }

  // Comes before the digest because it fills entry->path, which Sha256FileHex opens; a refused
  // name returns here, before that read.
  switch (ResolvePackagePath(root, entry->file, &entry->path)) {
    case PackagePathResult::kOk:
      break;
    case PackagePathResult::kRefused:
      return Fail(reason, "names a file outside the package folder: " + entry->file);
    case PackagePathResult::kNotFound:
      return Fail(reason, "names a missing file: " + entry->file);
  }
  if (item.isMember("signature")) {
    if (!item["signature"].isString() || item["signature"].asString().empty()) {
      return Fail(reason, "\"signature\" is not a non-empty string");
    }
    entry->signature = item["signature"].asString();
  }
  entry->sha256 = Sha256FileHex(entry->path, &entry->size);
  // An empty digest can only mean failure: a file of zero bytes still yields 64 digits.
  if (entry->sha256.empty()) return Fail(reason, "cannot read " + entry->path);
  if (item.isMember("sha256")) {
    // Checked apart from the comparison below, so a mistyped digest and a changed file give
    // different reasons.
    if (!item["sha256"].isString() || !IsHexDigest(item["sha256"].asString())) {
      return Fail(reason, "\"sha256\" is not 64 hex digits");
    }
    // The computed digest is lower-case, so only the given one needs folding.
    if (Lower(item["sha256"].asString()) != entry->sha256) {
      return Fail(reason, "\"sha256\" does not match " + entry->file + " (its digest is " +
                              entry->sha256 + ")");
    }
  }
  return true;
}

}  // namespace

bool Catalogue::Load(const std::string& catalogue_path, const std::string& package_folder,
                     std::string* error) {
  std::ifstream stream(catalogue_path, std::ios::binary);
  if (!stream) return Fail(error, "cannot read the catalogue " + catalogue_path);
  const std::string root = CanonicalFolder(package_folder);
  if (root.empty()) return Fail(error, "no package folder " + package_folder);

  Json::CharReaderBuilder builder;
  Json::Value document;
  std::string parse_errors;
  if (!Json::parseFromStream(builder, stream, &document, &parse_errors)) {
    // Parser messages can run over several lines; the first is kept so that *error stays one line.
    std::istringstream lines(parse_errors);
    std::string first_line;
    std::getline(lines, first_line);
    return Fail(error, catalogue_path + " is not JSON: " + first_line);
  }
  // The object test must precede the lookup. On an object without "packages" the lookup yields
  // null, which is not an array and fails too.
  if (!document.isObject() || !document["packages"].isArray()) {
    return Fail(error, catalogue_path + " needs an array \"packages\"");
  }

  // Collected locally, so a failed Load leaves the previous entries and folder in place.
  std::vector<PackageEntry> entries;
  for (Json::ArrayIndex i = 0; i < document["packages"].size(); ++i) {
    PackageEntry entry;
    std::string reason;
    if (!ReadEntry(document["packages"][i], root, &entry, &reason)) {
      return Fail(error, "package " + std::to_string(i) + ": " + reason);
    }
    // Find returns the first match, so a duplicate would never be served. An omitted branch_id
    // equals "", hence an entry without one clashes with an entry that writes "".
    for (const PackageEntry& other : entries) {
      if (other.op_id == entry.op_id && other.game_id == entry.game_id &&
          other.branch_id == entry.branch_id) {
        return Fail(error, "package " + std::to_string(i) + ": repeats op_id " + entry.op_id +
                               ", game_id " + entry.game_id + ", branch_id \"" + entry.branch_id +
                               "\"");
      }
    }
    entries.push_back(std::move(entry));
  }
  entries_ = std::move(entries);
  package_folder_ = root;
  return true;
}

// Does not fall back to the main branch when the branch is unknown. The pointer refers into
// entries_ and is invalid after the next successful Load.
const PackageEntry* Catalogue::Find(const std::string& op_id, const std::string& game_id,
                                    const std::string& branch_id) const {
  for (const PackageEntry& entry : entries_) {
    if (entry.op_id == op_id && entry.game_id == game_id && entry.branch_id == branch_id) {
      return &entry;
    }
  }
  return nullptr;
}

// Lets a caller whose Find failed tell an unknown branch from an unknown game.
bool Catalogue::HasGame(const std::string& op_id, const std::string& game_id) const {
  for (const PackageEntry& entry : entries_) {
    if (entry.op_id == op_id && entry.game_id == game_id) return true;
  }
  return false;
}

}  // namespace package_server
