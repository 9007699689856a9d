/*
 * Turns a package query into the JSON reply, using the loaded catalogue. Failures carry only a
 * code and a message; a success adds "data" with the download URL, digest and size. The URL is the
 * given base plus the entry's file name, encoded piece by piece.
 */
#include "package_server/package_info_reply.h"

#include <cctype>

namespace package_server {
namespace {

Json::Value Failure(int code, const std::string& message) {
  Json::Value reply(Json::objectValue);
  reply["code"] = code;
  reply["msg"] = message;
  return reply;
}

std::string PercentEncode(const std::string& component) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Goes byte by byte as unsigned values, so the shift below can't yield a negative index. A space
  // (0x20) becomes "%20".
  for (unsigned char c : component) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0xf]);
    }
  }
  return encoded;
}

}  // namespace

std::string PackageFileUrl(const std::string& base_url, const std::string& file) {
  std::string url = base_url + "/packages";
  size_t start = 0;
  // Encodes between slashes so that the slashes survive: "dir/my game.zip" gives
  // "/packages/dir/my%20game.zip". The last piece sets start to size + 1, which ends the loop.
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    url += "/" + PercentEncode(file.substr(start, end - start));
    start = end + 1;
  }
  return url;
}

Json::Value BuildPackageInfoReply(const Catalogue& catalogue, const PackageQuery& query,
                                  const std::string& base_url) {
  if (query.op_id.empty() || query.game_id.empty()) {
    return Failure(kPackageInfoMissingParameter, "op_id and game_id are required");
  }
  const PackageEntry* entry = catalogue.Find(query.op_id, query.game_id, query.branch_id);
  if (entry == nullptr) {
    // Reached only when the exact branch is absent, so a game that is present here must lack just
    // that branch.
    return catalogue.HasGame(query.op_id, query.game_id)
               ? Failure(kPackageInfoUnknownBranch, "no package for this branch")
               : Failure(kPackageInfoUnknownGame, "no package for this game");
  }
  Json::Value data(Json::objectValue);
  // Optional values are left out when not given, so a client can tell an absent "ver" from 0.
  if (entry->version) data["version"] = *entry->version;
  if (entry->ver) data["ver"] = *entry->ver;
  data["url"] = PackageFileUrl(base_url, entry->file);
  data["sha256"] = entry->sha256;
  data["size"] = Json::UInt64(entry->size);
  if (!entry->signature.empty()) data["signature"] = entry->signature;
  // Load admits only three attribution names, none of which matches a key set above, so nothing is
  // overwritten.
  for (const std::string& name : entry->attribution.getMemberNames()) {
    data[name] = entry->attribution[name];
  }
  Json::Value reply(Json::objectValue);
  reply["code"] = kPackageInfoOk;
  reply["msg"] = "ok";
  reply["data"] = data;
  return reply;
}

}  // namespace package_server
