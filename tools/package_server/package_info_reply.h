// The reply of "/package/package-info": which package a game installs.
//
// Success: {"code": 0, "msg": "ok", "data": {"version": ..., "ver": ...,
// "url": ..., "sha256": ..., "size": ..., plus the attribution members the
// catalogue gives}}; "version" and "ver" only when the catalogue has them,
// "signature" only when the entry has one.
// Otherwise "code" is non-zero, "msg" says why and there is no "data".
#pragma once

#include <json/value.h>

#include <string>

#include "package_server/catalogue.h"

namespace package_server {

enum PackageInfoCode {
  kPackageInfoOk = 0,
  kPackageInfoMissingParameter = 1,  // no op_id or no game_id in the query
  kPackageInfoUnknownGame = 2,       // no package for this op_id and game_id
  kPackageInfoUnknownBranch = 3,     // the game is known, but not this branch_id
};

struct PackageQuery {
  std::string op_id;
  std::string game_id;
  std::string branch_id;  // "" when the query has none: the main branch
};

// The URL under which the server hosts the package file `file` (a "/"
// separated name): `base_url` + "/packages/" + the name with each component
// percent-encoded. `base_url` has no trailing "/".
std::string PackageFileUrl(const std::string& base_url, const std::string& file);

// The reply object for `query`. Pure: no I/O.
Json::Value BuildPackageInfoReply(const Catalogue& catalogue, const PackageQuery& query,
                                  const std::string& base_url);

}  // namespace package_server
