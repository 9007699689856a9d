// The catalogue of packages the server offers: which package file answers
// which game (op_id, game_id, branch_id).
//
// The catalogue file is JSON:
//   {"packages": [{"op_id": "3501", "game_id": "2011502", "branch_id": "",
//                  "version": "1.0.0", "ver": 100, "file": "game.zip",
//                  "sha256": "<64 hex digits>", "ad_id": "...",
//                  "source_type_new": 1, "source_value": "..."}]}
// "op_id", "game_id" and "file" are required; "file" is a name inside the
// package folder. "branch_id" (default: the main branch, ""), "version",
// "ver" and the attribution members "ad_id", "source_type_new" and
// "source_value" are optional. "sha256" is optional: the server computes the
// digest itself and refuses a catalogue whose given digest differs, so a
// package repacked without updating the catalogue is caught at start.
// "signature" is optional: the operator's signature of the file (base64, as
// tools/sign_package prints it), passed on in the package info as it is.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace package_server {

struct PackageEntry {
  std::string op_id;
  std::string game_id;
  std::string branch_id;  // "" for the main branch
  std::optional<std::string> version;
  std::optional<int32_t> ver;  // never negative
  std::string file;            // the name under the package folder, as written
  std::string path;            // its canonical path
  std::string sha256;          // lower-case hex
  std::string signature;       // base64 of the operator's signature; "" for none
  uint64_t size = 0;
  Json::Value attribution;  // object holding the attribution members that were given
};

class Catalogue {
 public:
  // Reads and checks the catalogue file at `catalogue_path`; package files are
  // looked for under `package_folder`. Blocking: reads every package to digest
  // it. False with a one-line reason in *error (naming the entry) when the
  // file is unreadable or not JSON, an entry is malformed, duplicates another
  // (same op_id, game_id, branch_id), names a file outside the folder or a
  // missing file, or gives a "sha256" that does not match the file.
  bool Load(const std::string& catalogue_path, const std::string& package_folder,
            std::string* error);

  // The entry for exactly this game and branch, or null.
  const PackageEntry* Find(const std::string& op_id, const std::string& game_id,
                           const std::string& branch_id) const;

  // True when some branch of this game is in the catalogue.
  bool HasGame(const std::string& op_id, const std::string& game_id) const;

  const std::vector<PackageEntry>& entries() const { return entries_; }
  // Gives every entry the signature `sign` makes for it; false, leaving the
  // signatures as they were, when it makes none for some entry.
  template <typename Sign>
  bool SignEntries(const Sign& sign) {
    std::vector<std::string> signatures;
    for (const PackageEntry& entry : entries_) {
      signatures.push_back(sign(entry));
      if (signatures.back().empty()) return false;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].signature = signatures[i];
    return true;
  }
  // The canonical package folder of the last successful Load.
  const std::string& package_folder() const { return package_folder_; }

 private:
  std::vector<PackageEntry> entries_;
  std::string package_folder_;
};

}  // namespace package_server
