// The package-info service's JSON reply, read into the values the
// installation takes from it.
#pragma once

#include <string>

struct PackageInfo {
  std::string version;  // "data"."version" (string)
  std::string ver;      // "data"."ver" (integer written without fraction or exponent)
  std::string url;      // "data"."url" (string)
  // Attribution values: "ad_id", "source_type_new" (string or 32-bit
  // integer as decimal text) and "source_value".
  std::string ad_id;
  std::string source_type;
  std::string source_value;
  // "data"."sha256" as sent when it is a non-empty string (then has_sha256);
  // null, "", another type or no member at all name no digest. Any
  // non-empty text counts, digest or not. See PackageDigest.
  std::string sha256;
  bool has_sha256 = false;
  // "data"."signature" (base64 of the operator's signature of the package)
  // when it is a non-empty string (then has_signature). See PackageTrust.
  std::string signature;
  bool has_signature = false;
};

// Parses `body` (taken up to its first NUL; comments allowed). Returns false,
// leaving `info` untouched, unless the root is an object whose "code" is a
// number with the integral value 0 (a string never counts) and whose "data"
// is an object. On true, every member of "data" that is present with the
// right JSON type is stored; others leave their field as it was. A true
// result does not mean `url` is set.
bool ParsePackageInfo(const std::string& body, PackageInfo* info);
